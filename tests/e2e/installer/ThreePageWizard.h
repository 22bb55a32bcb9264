#pragma once
// A package's shortest wizard for the tests that walk one: a first page of its own, the
// installation page and the finish page, each with Back, Next and Cancel, and an English language
// set whose texts the tests know the pages by.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace three_page_wizard {

constexpr int kNext = 1;
constexpr int kCancel = 2;
constexpr int kBack = 3;
constexpr unsigned kInstallationPage = 13;
constexpr unsigned kFinishPage = 12;
constexpr unsigned kCustomPage = 20;

inline nlohmann::json buttons()
{
    nlohmann::json controls = nlohmann::json::array();
    for (const auto& [id, x] : {std::pair{kBack, 120}, std::pair{kNext, 210}, std::pair{kCancel, 300}})
        controls.push_back({{"type", "button"}, {"id", id}, {"text", "b"}, {"x", x}, {"y", 230}, {"width", 80}, {"height", 24}});
    return controls;
}

// The page templates: "First page", the installation page with its progress bar, the finish page.
inline nlohmann::json pages()
{
    nlohmann::json installation = buttons();
    installation.push_back({{"type", "progressbar"}, {"id", 11}, {"style", 1}, {"x", 10}, {"y", 60}, {"width", 370}, {"height", 20}});
    return nlohmann::json::array({
        {{"pageType", kCustomPage}, {"page", {{"title", "First page"}, {"controls", buttons()}}}},
        {{"pageType", kInstallationPage}, {"page", {{"title", "install"}, {"controls", installation}}}},
        {{"pageType", kFinishPage}, {"page", {{"title", "finish"}, {"controls", buttons()}}}},
    });
}

// The installation page's caption is "Installing", the finish page's "Setup finished"; the exit
// question is "Leave the setup now?".
inline nlohmann::json lines()
{
    nlohmann::json lines = nlohmann::json::array();
    for (int i = 0; i < 160; ++i)
        lines.push_back("Text " + std::to_string(i));
    lines[8] = "Setup of %s";
    lines[10] = "Leave the setup now?";
    lines[110] = "Installing";
    lines[144] = "Setup finished";
    return lines;
}

// Gives the package description the three pages and their English texts.
inline void addTo(nlohmann::json& description)
{
    description["languageSets"]["sets"] = {{{"name", "English"}, {"number", 1}, {"langId", 0x409}, {"lines", lines()}}};
    description["templates"] = pages();
}

} // namespace three_page_wizard
