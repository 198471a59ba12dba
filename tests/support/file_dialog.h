// The terminal's own file dialogs as a trader uses them: an open dialog's listing clicked with
// the mouse, a save dialog's proposed name taken with its button, while the dialog stands modal.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "gbk.h"
#include "trader_input.h"
#include "wait.h"
#include "when_modal.h"

namespace filedialog {

inline QListView* Files(QFileDialog* d) { return d->findChild<QListView*>(QStringLiteral("listView")); }

// The names the dialog lists in the folder it shows, in its order.
inline QStringList Listed(QFileDialog* d) {
  QStringList names;
  QListView* view = Files(d);
  if (!view || !view->model()) return names;
  for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
    names << view->model()->index(r, 0, view->rootIndex()).data().toString();
  return names;
}

// The button that takes the choice: 打开 of an open dialog, 保存 of a save dialog.
inline QPushButton* AcceptButton(QFileDialog* d) {
  auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  return buttons->button(d->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
}

// Waits until the listing of the folder the dialog shows holds every one of names.
inline void WaitListed(QFileDialog* d, const QStringList& names) {
  testwait::Until([&] {
    const QStringList listed = Listed(d);
    return std::all_of(names.begin(), names.end(), [&](const QString& n) { return listed.contains(n); });
  });
}

// Clicks the listed file, then the dialog's open button.
inline void Pick(QFileDialog* d, const QString& file) {
  QListView* view = Files(d);
  for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
    const QModelIndex at = view->model()->index(r, 0, view->rootIndex());
    if (at.data().toString() != file) continue;
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
  }
  QTest::mouseClick(AcceptButton(d), Qt::LeftButton);
}

// The choosers of the program open in folder from now on, as in a program just started there: a
// chooser opens in the folder the last one of the program was taken to, the working folder at
// first (a test of a process that others ran in before starts afresh so).
inline void StartIn(const QString& folder) { QFileDialog().setDirectory(folder); }

// Presses the button that opens the chooser, which shows the folder of path, and clicks the file
// in its listing, then the open button.
inline bool Choose(QAbstractButton* button, const AnsiString& path) {
  const QFileInfo file(FromGbk(path));
  bool shown = false;
  WhenModal picked([&](QWidget* m) {
    auto* d = qobject_cast<QFileDialog*>(m);
    shown = QFileInfo(d->directory().path()) == QFileInfo(file.path());
    WaitListed(d, {file.fileName()});
    Pick(d, file.fileName());
  }, [](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; });
  return traderinput::Click(button) && picked.Seen() && shown;
}

// Presses the button that opens a save dialog and saves under the name and in the folder it
// proposes; what it proposed, as a path, in *proposed.
inline bool SaveAsProposed(QAbstractButton* button, QString* proposed = nullptr) {
  WhenModal saved([&](QWidget* m) {
    auto* d = qobject_cast<QFileDialog*>(m);
    if (proposed) *proposed = QDir(d->directory()).filePath(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text());
    QTest::mouseClick(AcceptButton(d), Qt::LeftButton);
  }, [](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; });
  return traderinput::Click(button) && saved.Seen();
}

}  // namespace filedialog
