// A "split" places a member's bytes over volume files. The installer refuses a volume file without
// a byte, so the builder refuses every split that would write one, naming the volume and the file.
#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const Bytes kInstaller = {'M', 'Z', 0x90, 0x00};

std::string refusal(const char* files)
{
    try {
        buildPackage(kInstaller, nlohmann::json::parse(std::string(R"({"files": )") + files + "}"));
    } catch (const PackageDescriptionError& error) {
        return error.what();
    }
    return "(built)";
}

} // namespace

TEST(PackedFilesSplit, ASplitThatWouldWriteAnEmptyVolumeIsRefusedNamingVolumeAndFile)
{
    const std::string prefix = " would be an empty file, which the installer refuses: the \"split\" of file ";
    const std::string givesNothing = " gives it 0 bytes of its member";
    const std::string leavesNothing = " leaves nothing of its member for it, and no file follows it there";
    struct Case {
        const char* files;
        std::string expected;
    };
    const Case cases[] = {
        {R"([{"name": "a", "text": "xy", "storage": "raw", "split": [0, 0, 0]}])",
         "volume 2" + prefix + "\"a\"" + givesNothing},
        {R"([{"name": "a", "text": "xyz", "storage": "raw", "split": [1, 0]}])",
         "volume 2" + prefix + "\"a\"" + givesNothing},
        // The counts use up the member: the rest that would go to the last volume is nothing.
        {R"([{"name": "a", "text": "xy", "storage": "raw", "split": [2]}])",
         "volume 2" + prefix + "\"a\"" + leavesNothing},
        {R"([{"name": "a", "text": "xy", "storage": "raw", "split": [1, 1]}])",
         "volume 3" + prefix + "\"a\"" + leavesNothing},
        {R"([{"name": "a", "text": "xy", "storage": "raw", "split": [1]},
             {"name": "b", "text": "pq", "storage": "raw", "split": [2]}])",
         "volume 3" + prefix + "\"b\"" + leavesNothing},
        {R"([{"name": "a", "text": "xy", "storage": "raw", "split": [1]},
             {"name": "b", "text": "pq", "storage": "raw", "split": [0, 0]}])",
         "volume 3" + prefix + "\"b\"" + givesNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.files), c.expected) << c.files;
}

TEST(PackedFilesSplit, ACountOfZeroIsKeptWhereItsVolumeHoldsOtherBytes)
{
    struct Case {
        const char* files;
        std::size_t volumeCount;
    };
    const Case cases[] = {
        // The first count stays in the volume that holds the record.
        {R"([{"name": "a", "text": "xy", "storage": "raw", "split": [0]}])", 1},
        // The member ends with volume 2; the record of the next file follows it in volume 3.
        {R"([{"name": "a", "text": "xy", "storage": "raw", "split": [1, 1]},
             {"name": "b", "text": "p", "storage": "raw"}])",
         2},
    };
    for (const Case& c : cases) {
        const BuiltPackage built =
            buildPackage(kInstaller, nlohmann::json::parse(std::string(R"({"files": )") + c.files + "}"));
        ASSERT_EQ(built.volumes.size(), c.volumeCount) << c.files;
        for (const Bytes& volume : built.volumes)
            EXPECT_FALSE(volume.empty()) << c.files;
    }
}
