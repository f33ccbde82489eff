#include "animation/zep_project.h"
#include <gtest/gtest.h>
TEST(ZepProject, Placeholder) {}
