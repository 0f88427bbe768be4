// An idle helper stands at its hire point beside its pad, whether its line opened in play (it
// grows from nothing) or was open when the level started.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "helpers/npc_assemble_line_helper_ai.h"
#include "helpers/npc_helper.h"
#include "level_driver.h"

namespace {

void ExpectAtHirePoint(NPCHelper* helper, const char* what) {
  ASSERT_NE(helper->_helperAI, nullptr);
  ASSERT_NE(helper->_helperAI->_hirePoint, nullptr);
  const glm::vec3 at = helper->GetTransform().Position();
  ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << what;
  EXPECT_LT(glm::distance(at, helper->_helperAI->_hirePoint->Position()), 0.05f) << what;
  EXPECT_FALSE(helper->IsHired()) << what;
}

TEST(HelperIdle, StandsAtItsHirePointAfterItsLineOpensInPlayAndAfterARestart) {
  char tmpl[] = "/tmp/helper-idle-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = std::string(tmpl) + "/data";
  {
    LevelDriver::Game g(3, dir);
    ASSERT_TRUE(g.ok) << g.error;
    g.BuyLine(0);
    g.Step(4.0);  // the line has risen from nothing
    std::vector<NPCHelper*> helpers;
    g.world->FindObjectsOfType(helpers);
    ASSERT_EQ(helpers.size(), 1u) << "only the open line's helper is in the scene";
    ExpectAtHirePoint(helpers[0], "bought in play");
  }
  {
    LevelDriver::Game g(3, dir);  // the line is open from the start
    ASSERT_TRUE(g.ok) << g.error;
    g.Step(4.0);
    std::vector<NPCHelper*> helpers;
    g.world->FindObjectsOfType(helpers);
    ASSERT_EQ(helpers.size(), 1u);
    ExpectAtHirePoint(helpers[0], "restored open");
  }
  std::filesystem::remove_all(tmpl);
}

}  // namespace
