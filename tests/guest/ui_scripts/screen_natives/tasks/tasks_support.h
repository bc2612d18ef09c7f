// The task natives' tests: the folder's routines installed, a stack, and the executable's constants 0, 1 and 2.
#pragma once

#include <cstdint>

#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "tests/support/guest_fixture.h"

namespace tasks_test {

class TasksTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_screen_natives_tasks);
    PutFloat(guest::script_tasks::kZero, 0.0f);
    PutFloat(guest::script_tasks::kOne, 1.0f);
    PutFloat(guest::script_tasks::kTwo, 2.0f);
  }
};

}  // namespace tasks_test
