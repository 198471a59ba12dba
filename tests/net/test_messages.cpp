/*
 * Checks how message boxes are raised: their text, caption, kind and owner window, and how
 * exceptions become boxes. A ScopedMessageRecorder replaces the current message service for its
 * scope, so a test creates it before the call under test and then reads the captured boxes. Two
 * parameterised suites feed tables of callables through one body each, one for the show routines
 * and one for Guard. The remaining tests cover confirmation answers, restoring the service and the
 * separation of the exception classes.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <stdexcept>

#include "Exceptions.h"
#include "Messages.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

const AnsiString kCaption = ToGbk(u"提示"_s);

// One row of the routine table: the call to make and whose window must own the box. The common
// signature lets routines with and without an owner parameter share one test body.
struct Route {
  const char* name;
  std::function<void(QWidget*, const AnsiString&)> show;
  enum Owner { Given, Application, None } owner;
};

class MessageRoutes : public ::testing::TestWithParam<Route> {};

TEST_P(MessageRoutes, ShowOneWarningBoxCaptionedHint) {
  QWidget owner;
  QWidget mainWindow;
  // With a main window set, a routine that falls back to it can be told apart from one that passes
  // no owner at all.
  SetApplicationWindow(&mainWindow);
  ScopedMessageRecorder boxes;
  GetParam().show(&owner, "委托已提交");
  // The main window is a local of this test, so the pointer is cleared before it dangles.
  SetApplicationWindow(nullptr);

  ASSERT_EQ(boxes->Boxes().size(), 1u) << GetParam().name;
  const auto& box = boxes->Boxes()[0];
  EXPECT_EQ(box.text, "委托已提交");
  EXPECT_EQ(box.caption, kCaption);
  EXPECT_EQ(box.kind, MessageKind::Warning);
  QWidget* expected = GetParam().owner == Route::Given ? &owner : GetParam().owner == Route::Application ? &mainWindow : nullptr;
  EXPECT_EQ(box.owner, expected) << GetParam().name;
}

// Routines that take an owner and a text fit the signature directly; the lambdas drop the unused
// owner or wrap the text in an exception first.
INSTANTIATE_TEST_SUITE_P(
    Routines, MessageRoutes,
    ::testing::Values(Route{"ShowInfoOwned", ShowInfoOwned, Route::Given},
                      Route{"ShowErrorOwned", ShowErrorOwned, Route::Given},
                      Route{"ShowErrorTextOwned", ShowErrorTextOwned, Route::Given},
                      Route{"ShowInfo", [](QWidget*, const AnsiString& t) { ShowInfo(t); }, Route::Application},
                      Route{"ShowError", [](QWidget*, const AnsiString& t) { ShowError(t); }, Route::Application},
                      Route{"ShowErrorText", [](QWidget*, const AnsiString& t) { ShowErrorText(t); }, Route::None},
                      Route{"ShowExceptionOwned",
                            [](QWidget* o, const AnsiString& t) { ShowExceptionOwned(o, AppException(t)); }, Route::Given},
                      Route{"ShowException", [](QWidget*, const AnsiString& t) { ShowException(SysException(t)); },
                            Route::None}));

TEST(Messages, ExceptionTextIsShownExactlyAndEmptyTextStillShowsABox) {
  ScopedMessageRecorder boxes;
  ShowException(AppException("-12029: 无法连接服务器 "));
  // A standard exception outside the application's own classes takes the same path, its what()
  // text becoming the box text.
  ShowException(std::invalid_argument("'x' is not a valid integer value"));
  ShowErrorText("");
  ASSERT_EQ(boxes->Boxes().size(), 3u);
  EXPECT_EQ(boxes->Boxes()[0].text, "-12029: 无法连接服务器 ");
  EXPECT_EQ(boxes->Boxes()[1].text, "'x' is not a valid integer value");
  EXPECT_EQ(boxes->Boxes()[2].text, "");
}

TEST(Messages, ConfirmIsTrueOnlyForYes) {
  QWidget owner;
  // The recorder is built with the answer it gives, so each pass needs a new one.
  for (auto [answer, expected] : {std::pair{MessageYes, true}, std::pair{MessageNo, false}}) {
    ScopedMessageRecorder boxes(answer);
    EXPECT_EQ(Confirm(&owner, "确定退出系统吗?"), expected);
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].kind, MessageKind::Question);
    EXPECT_EQ(boxes->Boxes()[0].caption, kCaption);
    EXPECT_EQ(boxes->Boxes()[0].owner, &owner);
  }
}

TEST(Messages, RecorderIsRemovedAtTheEndOfItsScope) {
  MessageService* before = &CurrentMessageService();
  {
    ScopedMessageRecorder boxes;
    EXPECT_EQ(&CurrentMessageService(), &*boxes);
  }
  EXPECT_EQ(&CurrentMessageService(), before);
}

// One row of the Guard table: a callable that throws, and the text its box must show.
struct Thrown {
  const char* name;
  std::function<void()> raise;
  AnsiString shown;
};

class GuardCatches : public ::testing::TestWithParam<Thrown> {};

TEST_P(GuardCatches, EveryExceptionAndShowsItOnce) {
  QWidget owner;
  ScopedMessageRecorder boxes;
  EXPECT_NO_THROW(Guard(&owner, GetParam().raise));
  ASSERT_EQ(boxes->Boxes().size(), 1u) << GetParam().name;
  EXPECT_EQ(boxes->Boxes()[0].text, GetParam().shown);
  EXPECT_EQ(boxes->Boxes()[0].owner, &owner);
}

// The thrown int carries no message, so Guard shows a fixed text for it; the other rows show their
// own text unchanged.
INSTANTIATE_TEST_SUITE_P(Kinds, GuardCatches,
                         ::testing::Values(Thrown{"App", [] { throw AppException("1001:价格超出范围"); }, "1001:价格超出范围"},
                                           Thrown{"Sys", [] { throw SysException("-12002:超时"); }, "-12002:超时"},
                                           Thrown{"std", [] { throw std::runtime_error("bad"); }, "bad"},
                                           Thrown{"other", [] { throw 42; }, "未知异常"}));

TEST(Messages, GuardShowsNothingWhenNothingIsThrown) {
  ScopedMessageRecorder boxes;
  bool ran = false;
  Guard([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(boxes->Boxes().empty());
}

TEST(Exceptions, ClassesAreCaughtSeparatelyAndTogether) {
  // The inner handler takes only AppException, so a result of 2 proves that a SysException passes
  // it by and is not a kind of AppException.
  auto kind = [](auto raise) -> int {
    try {
      try {
        raise();
      } catch (const AppException&) {
        return 1;
      }
    } catch (const SysException&) {
      return 2;
    }
    return 0;
  };
  EXPECT_EQ(kind([] { throw AppException("a"); }), 1);
  EXPECT_EQ(kind([] { throw SysException("s"); }), 2);
  // The unary plus turns each lambda into a plain function pointer, giving both list elements the
  // one type the loop needs.
  for (auto raise : {+[] { throw AppException("a"); }, +[] { throw SysException("s"); }}) {
    try {
      raise();
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().empty());
    }
  }
}

}  // namespace
