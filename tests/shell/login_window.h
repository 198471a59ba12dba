// The login window as a trader uses it: the mode chosen with a click on its button, 登录 clicked
// with the mouse in the window the terminal shows (modal, as the program start shows it), and
// the update window that a newer version brings up in front of it, its 点击下载 clicked.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "Ownership.h"
#include "Update.h"
#include "frmLogin.h"
#include "update_countdown.h"
#include "when_modal.h"

namespace loginwindow {

// The mode's button taken with the keyboard (its space bar), which it answers before the
// window is first shown as well.
inline void ChooseMode(QRadioButton* mode) { QTest::keyClick(mode, Qt::Key_Space); }

// Shows the login window modal and clicks 登录 once it stands (after first, what the trader
// does in the shown window before); returns when the window has closed. A login that ends
// (logged in, or handed over to the updater) closes the window itself; one refused with its
// message leaves it up as the trader finds it, and it is put away as it stands for the test to
// look at.
inline void ClickLogin(TLoginForm& f, const std::function<void()>& first = {}) {
  QPointer<TLoginForm> window(&f);
  QTimer::singleShot(0, &f, [window, first] {
    if (first) first();
    if (!window) return;
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    if (window && window->isVisible()) window->done(QDialog::Rejected);
  });
  f.exec();
}

// The update window of a newer version, met at the login: once it stands in front of the login
// window, what it shows is kept and 点击下载 is clicked with the mouse. Its countdown is long,
// so the download starts by the click.
class UpdateWindowClick {
 public:
  UpdateWindowClick()
      : waits_(600),
        modal_([this](QWidget* m) { Click(qobject_cast<TUpdate*>(m)); }, [](QWidget* m) { return qobject_cast<TUpdate*>(m) != nullptr; }) {}
  // Whether the update window came up, in front of the login window that owns it, under its
  // title and with its button enabled, and was clicked.
  ::testing::AssertionResult Clicked() const {
    if (!modal_.Seen() || !clicked_) return ::testing::AssertionFailure() << "no update window came up";
    if (title_ != QStringLiteral("客户端更新程序")) return ::testing::AssertionFailure() << "title " << title_.toStdString();
    if (!ownedByLogin_) return ::testing::AssertionFailure() << "the update window does not stand over the login window";
    return ::testing::AssertionSuccess();
  }

 private:
  void Click(TUpdate* update) {
    if (!update) return;
    title_ = update->windowTitle();
    ownedByLogin_ = qobject_cast<TLoginForm*>(OwnerWindow(update)) && OwnerWindow(update)->isVisible();
    if (!update->btnUpload->isVisible() || !update->btnUpload->isEnabled() ||
        update->btnUpload->text() != QStringLiteral("点击下载"))
      return;
    clicked_ = true;
    QTest::mouseClick(update->btnUpload, Qt::LeftButton);
  }

  TUpdateCountdown waits_;
  WhenModal modal_;
  QString title_;
  bool ownedByLogin_ = false, clicked_ = false;
};

}  // namespace loginwindow
