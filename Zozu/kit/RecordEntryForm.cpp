/*
 * Carries one record from loading to declaration. LoadRecord stores the text and its direction,
 * and the subclass's Fill then reads them through Attr, Own and Counterparty. On submitting, the
 * subclass's Message supplies the text to send, and Succeeded decides from the reply whether the
 * manager is refreshed before the window closes.
 */
#include "RecordEntryForm.h"

#include "ContractManageForm.h"
#include "HttpClient.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "Submit.h"
#include "WindowManager.h"
#include "XmlDom.h"

TRecordEntryForm::TRecordEntryForm(const EntrySpec& spec, QWidget* owner) : TEntryForm(spec, owner) {}

void TRecordEntryForm::LoadRecord(const AnsiString& recordXml) {
  btn_commit->setEnabled(false);
  // Record and direction are set before Fill, which reads both through the accessors.
  record_ = recordXml;
  dir_ = Trim(GetRootAttribute(recordXml, "DIR", ""));
  Fill();
  btn_commit->setEnabled(true);
}

AnsiString TRecordEntryForm::Attr(const AnsiString& name, bool raw) const {
  const AnsiString v = GetRootAttribute(record_, name, "");
  return raw ? v : Trim(v);
}

// With DIR "B", Own("NAME") reads B_NAME and Counterparty("NAME") reads S_NAME.
AnsiString TRecordEntryForm::Own(const AnsiString& field) const {
  if (dir_ == "B") return Attr("B_" + field);
  if (dir_ == "S") return Attr("S_" + field);
  return "";
}

AnsiString TRecordEntryForm::Counterparty(const AnsiString& field) const {
  if (dir_ == "B") return Attr("S_" + field);
  if (dir_ == "S") return Attr("B_" + field);
  return "";
}

AnsiString TRecordEntryForm::SideOfCaption(const AnsiString& caption) {
  if (caption == "正回购") return "B";
  if (caption == "逆回购") return "S";
  return "";
}

AnsiString TRecordEntryForm::OneLine(const AnsiString& text) {
  AnsiString line = Trim(text);
  // Each search starts again from the front, so a pair that forms when another is removed goes
  // too. A lone CR or LF stays.
  for (size_t at; (at = line.find("\r\n")) != AnsiString::npos;) line.erase(at, 2);
  return line;
}

AnsiString TRecordEntryForm::JoinFields(const std::vector<AnsiString>& fields) {
  AnsiString msg;
  // Empty fields keep their place: "a", "" and "c" give "a~~c".
  for (size_t i = 0; i < fields.size(); ++i) msg += (i ? "~" : "") + fields[i];
  return msg;
}

// The record passed in is not used; the text comes from Message().
AnsiString TRecordEntryForm::Submit(const AnsiString&) {
  SubmitText(http, Message(), Spec().path, Spec().command);
  return http->GetResult();
}

void TRecordEntryForm::Succeeded(const AnsiString& reply) {
  if (reply.empty()) {
    RefreshManager();
    if (!Spec().success.empty()) ShowInfoOwned(this, Spec().success);
  }
  close();
}

void TRecordEntryForm::RefreshManager() {
  const AnsiString& key = Spec().openerKey;
  // The window must already exist, since the call below passes no creator that could build it.
  if (key.empty() || WindowManager == nullptr || WindowManager->GetWindow(key) == nullptr) return;
  auto* manager = qobject_cast<TContractManageForm*>(OpenOrActivateWindow(key, nullptr, false, false));
  if (manager != nullptr) manager->RefreshData();
}
