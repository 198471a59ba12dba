/*
 * Carries a declaration from hand-over to answer: Answer loads the record and sets the mode, and
 * btn_commitClick sends either the acceptance or the refusal. An acceptance runs through the base
 * class to Submit and Succeeded, while a refusal is sent directly and skips the checks of the own
 * inputs. Both texts come from RequestText, which draws on the inputs in own_ and on the kept
 * record_.
 */
#include "AnswerForm.h"

#include "BaseData.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "Messages.h"
#include "XmlDom.h"
#include "gbk.h"

TAnswerForm::TAnswerForm(const AnswerSpec& spec, QWidget* owner) : TEntryForm(spec.form, owner), answer_(spec) {
  for (const AnswerField& f : answer_.shown) {
    auto* edit = new TbsSkinEdit(ImagePanel1, f.name);
    edit->SetReadOnly(true);
    AddField(f.label, edit);
  }
  btn_commit->setEnabled(false);  // until a record is handed over
}

// LoadRecord comes first because it may raise: the button is then still disabled, and record_ and
// mode_ keep their earlier values.
void TAnswerForm::Answer(const AnsiString& mode, const AnsiString& record) {
  btn_commit->setEnabled(false);
  LoadRecord(record);
  record_ = record;
  mode_ = mode;
  const bool ok = Accepting();
  btn_commit->SetCaption(ok ? answer_.okButton : answer_.rejectButton);
  SetCaption(ok ? answer_.okCaption : answer_.rejectCaption);
  // The own side's inputs matter only to an acceptance, so a refusal locks them.
  for (QWidget* c : own_) c->setEnabled(ok);
  ModeChanged();
  if (ok && !own_.empty()) own_.front()->setFocus();
  // A mode that is neither answer sends nothing.
  btn_commit->setEnabled(ok || Refusing());
}

void TAnswerForm::LoadRecord(const AnsiString& record) {
  XmlNode r = CreateDOM(record).DocumentElement();
  if (r.IsNull()) throw AppException(kBadAnswerRecord);
  for (const AnswerField& f : answer_.shown)
    if (auto* edit = qobject_cast<TbsSkinEdit*>(Field(f.name))) edit->SetText(r.GetAttribute(f.name));
}

// An own input wins over a record attribute of the same name. Object names are converted to GBK to
// compare with the field names.
AnsiString TAnswerForm::Value(const AnsiString& name) const {
  for (QWidget* c : own_)
    if (ToGbk(c->objectName()) == name) return FromCtrlToNode(c);
  XmlNode r = CreateDOM(record_).DocumentElement();
  return r.IsNull() ? AnsiString() : r.GetAttribute(name);
}

AnsiString TAnswerForm::RequestText(bool accept) {
  AnsiString text;
  const std::vector<AnsiString>& fields = accept ? answer_.acceptFields : answer_.refuseFields;
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "~" : "") + Value(fields[i]);
  return text;
}

void TAnswerForm::btn_commitClick(QObject* Sender) {
  // Covers calls from code, which a disabled button does not stop.
  if (!btn_commit->isEnabled()) return;
  if (Accepting()) {
    TEntryForm::btn_commitClick(Sender);  // the own side's checks, then Submit
    return;
  }
  if (!Refusing()) return;
  const AnsiString text = RequestText(false);
  http->SetParameter("msg", text);
  http->SetParameter("cmd", std::to_string(answer_.refuse));
  // An acceptance tried in this form went behind the wait window and left the client
  // asynchronous: the refusal waits for its reply, so that a failure is shown as one.
  http->SendQuiet(Spec().path, text);
  ShowInfoOwned(this, answer_.refused);
  close();
}

void TAnswerForm::FormClose(QObject* Sender, TCloseAction& Action) {
  TEntryForm::FormClose(Sender, Action);
  // Set only if the close still stands after the base class had its say.
  leaving_ = Action == caFree;
}

AnsiString TAnswerForm::Submit(const AnsiString&) {
  const AnsiString text = RequestText(true);
  http->SetParameter("msg", text);
  http->SetParameter("cmd", std::to_string(answer_.accept));
  http->SetWaitForm("系统正在提交数据", "请稍侯...");
  http->SendForm(Spec().path, text);
  return http->GetResult();
}

void TAnswerForm::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, answer_.accepted);
  close();
  RefreshOpener();
}
