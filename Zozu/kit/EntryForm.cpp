/*
 * Runs one declaration from an EntrySpec: a record fills the named controls, and a commit checks
 * them, turns them into a record, sends it and refreshes the opening list. Filling and sending
 * both walk spec_.fields, so the two agree on controls and order. A step that throws or declines
 * ends the commit before the window closes.
 */
#include "EntryForm.h"

#include <QGridLayout>

#include "BaseData.h"
#include "HttpClient.h"
#include "ListForm.h"
#include "Messages.h"
#include "Submit.h"
#include "WindowManager.h"
#include "gbk.h"

TEntryForm::TEntryForm(const EntrySpec& spec, QWidget* owner)
    : TKitForm(owner, spec.caption, spec.width, spec.height), spec_(spec) {
  fields_ = FieldGrid(Body);
  Body->addStretch(1);
}

QWidget* TEntryForm::Field(const AnsiString& name) const {
  return ImagePanel1->findChild<QWidget*>(FromGbk(name));
}

void TEntryForm::FillFrom(const AnsiString& record) {
  btn_commit->setEnabled(false);
  std::vector<QWidget*> controls;
  for (const AnsiString& name : spec_.fields)
    if (QWidget* c = Field(name)) controls.push_back(c);
  // An exception here skips the re-enabling below, and btn_commitClick then returns at once.
  BaseData().XmlToCtrls(record, &controls);
  btn_commit->setEnabled(true);
}

AnsiString TEntryForm::RequestRecord() const {
  std::vector<QWidget*> controls;
  for (const AnsiString& name : spec_.fields)
    if (QWidget* c = Field(name)) controls.push_back(c);
  return BaseData().CtrlsToXml(&controls);
}

bool TEntryForm::CheckShown() {
  try {
    Check();
    return true;
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    return false;
  }
}

void TEntryForm::btn_commitClick(QObject*) {
  if (!btn_commit->isEnabled()) return;
  Check();
  if (!CheckReservedChars(ImagePanel1)) return;
  // Taken before Question runs, so an override can read the very record that will be sent.
  FResultXml = RequestRecord();
  const AnsiString question = Question();
  // The question box of a declaration: OK and Cancel, captioned "提示！"; only OK goes on.
  if (!question.empty() && CurrentMessageService().Show(this, question, "提示！", MessageKind::OkCancel) != MessageOk)
    return;
  // Succeeded runs only if Submit returns; an exception leaves the window open.
  Succeeded(Submit(FResultXml));
}

AnsiString TEntryForm::Submit(const AnsiString& record) {
  AnsiString sent;
  SubmitRecord(http, record, spec_.path, sent, spec_.command, spec_.fields);
  return http->GetResult();
}

void TEntryForm::Succeeded(const AnsiString&) {
  if (!spec_.success.empty()) ShowInfoOwned(this, spec_.success);
  close();
  RefreshOpener();
}

void TEntryForm::RefreshOpener() {
  if (spec_.openerKey.empty() || WindowManager == nullptr) return;
  // The cast gives null for a null window or another type, and nothing is refreshed.
  if (auto* list = qobject_cast<TListForm*>(WindowManager->GetWindow(spec_.openerKey))) list->Refresh();
}
