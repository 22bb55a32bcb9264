// The package's step actions and file operations through the real installer program, silently:
// those of start-up (step 0), of a page in the middle and of the finish step each run once, in
// their order, on the real system. Each action starts the logging stand-in program; each file
// operation copies the stand-in's log as it stands, so every copy shows which actions ran
// before it.
#include "InstallerProcess.h"
#include "MachineState.h"
#include "TestFolder.h"

#include "PackageBuilder.h"
#include "installer/install/win/StandinLog.h"
#include "installer/system/win/BesideTestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRunProgramAction = 6;
constexpr int kCopyOperation = 0;
constexpr int kStartUpStep = 0;
constexpr int kDestinationStep = 7;
constexpr int kFinishStep = 13;

class StepListsRun : public InstallerTestFolder {
protected:
    StepListsRun() : InstallerTestFolder("dravell_steps_") {}

    std::string logPath() const { return (folder_ / "starts.log").string(); }
    std::string copyAfter(int step) const { return (folder_ / ("log after step " + std::to_string(step) + ".txt")).string(); }

    nlohmann::json description() const
    {
        nlohmann::json d;
        d["toc"]["settings"]["installDir"] = (folder_ / "dest").string();
        d["toc"]["settings"]["productName"] = "Steps";
        d["files"] = {{{"name", "<InstallDir>\\app.dat"}, {"hex", hexOf(bytesOf("app"))}}};
        nlohmann::json actions = nlohmann::json::array();
        nlohmann::json operations = nlohmann::json::array();
        for (const int step : {kStartUpStep, kDestinationStep, kFinishStep}) {
            actions.push_back({{"type", kRunProgramAction},
                               {"text1", besideTestProgram("program_standin.exe")},
                               {"text2", "step" + std::to_string(step)},
                               {"step", step}});
            operations.push_back(
                {{"type", kCopyOperation}, {"source", logPath()}, {"destination", copyAfter(step)}, {"step", step}});
        }
        d["toc"]["stageActions"] = actions;
        d["toc"]["stageFileOps"] = operations;
        return d;
    }

    // The steps whose action had run when the log was read, in the order they ran.
    static std::vector<std::string> stepsIn(const std::string& log)
    {
        std::vector<std::string> steps;
        for (const StandinStart& start : StandinLog::startsIn(log)) {
            const std::size_t at = start.commandLine.rfind(' ');
            steps.push_back(at == std::string::npos ? start.commandLine : start.commandLine.substr(at + 1));
        }
        return steps;
    }
};

TEST_F(StepListsRun, StartUpMiddleAndFinishStepsEachRunOnceInOrder)
{
    const StandinLog log(logPath());
    const InstallerRun run = runInstallerProcess(writeSetup(description()), L"/SILENT", tempFolder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1u);
    using Steps = std::vector<std::string>;
    EXPECT_EQ(stepsIn(logPath()), (Steps{"step0", "step7", "step13"}));
    EXPECT_EQ(stepsIn(copyAfter(kStartUpStep)), (Steps{"step0"})) << "the start-up copy ran after its action only";
    EXPECT_EQ(stepsIn(copyAfter(kDestinationStep)), (Steps{"step0", "step7"}));
    EXPECT_EQ(stepsIn(copyAfter(kFinishStep)), (Steps{"step0", "step7", "step13"}));
    EXPECT_TRUE(fs::exists(folder_ / "dest" / "app.dat"));
}

} // namespace
