// The role M through the login window: the trader of role M logs in, and what only M may do
// is there for him, as it is not for a trader of his type without the role.
#include <QAction>

#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "frmBulletinForm.h"
#include "terminal_fixture.h"

namespace {

class RoleLogin : public TerminalTest {
 protected:
  // The query of the day's holdings from the menu; whether it offers every participant.
  bool HoldingsOfferEveryParticipant() {
    if (!ChooseInMenu("CCMXCX")) return false;
    EXPECT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("CCMXCX"); }));
    QWidget* w = WindowManager ? WindowManager->GetWindow("CCMXCX") : nullptr;
    if (w == nullptr) return false;
    auto* participant = w->findChild<QWidget*>(QStringLiteral("NAME_COMPANY"));
    EXPECT_NE(participant, nullptr);
    const bool offered = participant && !participant->isHidden();
    w->close();
    QCoreApplication::processEvents();
    return offered;
  }
};

TEST_F(RoleLogin, RoleMLogsInThroughTheWindowAndReachesWhatOnlyMMayUse) {
  ScopedMessageRecorder boxes;
  LogIn("muser", "mpass");
  EXPECT_EQ(InitData.UserRole(), "M");
  EXPECT_EQ(GetNthField(InitData.TraderInfo(), "~", 3), "Z");
  auto* bulletins = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(bulletins, nullptr);
  EXPECT_TRUE(bulletins->BoqInfo_eachdeal->isVisible());  // 删除
  EXPECT_TRUE(bulletins->Boq_History->isVisible());       // 转历史
  EXPECT_TRUE(HoldingsOfferEveryParticipant());
  // His firm's repos due today are the only news (the login refused nothing).
  for (const auto& b : boxes->Boxes()) EXPECT_NE(b.text.find("当日到期"), AnsiString::npos) << b.text;
}

TEST_F(RoleLogin, WithoutTheRoleTheSameTypeGetsNeither) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  EXPECT_EQ(InitData.UserRole(), "Z");
  auto* bulletins = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(bulletins, nullptr);
  EXPECT_FALSE(bulletins->BoqInfo_eachdeal->isVisible());
  EXPECT_FALSE(HoldingsOfferEveryParticipant());
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
