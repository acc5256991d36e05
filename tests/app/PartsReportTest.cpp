#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessUserInterface.h"
#include "app/Instance.h"

namespace orvanta::kestrane::gui::tests {
namespace {

// This executable lives in a folder of its own whose parts folder holds one
// good part file and one broken one.
TEST(PartsFolderReports, ReachTheInterfaceQueueDuringConstructionBeforeItRuns) {
    auto ui = std::make_shared<HeadlessUserInterface>();
    app::_::_Instance instance(ui);
    char* argv[] = {nullptr};
    instance.run(0, argv);

    const std::vector<std::string> events = ui->events();
    ASSERT_EQ(events.size(), 2u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0].rfind("message -1 2 ", 0), 0u) << events[0];
    EXPECT_NE(events[0].find("broken.xml"), std::string::npos) << events[0];
    EXPECT_EQ(events[1], "run 0");

    std::vector<data::_::_DataFlashInfo> parts;
    ui->sigListParts(&parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].deviceName, "TESTPART");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
