// The answer form: one record of an inbox shown read-only, the own side's inputs, and the
// answer in one of two modes: "OK" checks the own side and sends the acceptance behind the
// wait window, "REJECT" sends the refusal at once with the own side's inputs disabled; any
// other mode sends nothing. Success shows its box and closes the form; the inbox row goes when the server
// pushes its removal. A window on it is its AnswerSpec, its own inputs and the hooks where it
// differs.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "EntryForm.h"

// A handed-over record that is no record element.
inline const AnsiString kBadAnswerRecord = "数据格式不正确！";

struct AnswerField {
  AnsiString name, label;  // a field of the record, shown read-only under its name
};

struct AnswerSpec {
  EntrySpec form;  // caption, size, columns, the answer servlet; its checks are the own side's
  std::vector<AnswerField> shown;
  int accept = 0, refuse = 0;  // the command numbers
  // The request fields in order: an own input by its name, else the record's field.
  std::vector<AnsiString> acceptFields, refuseFields;
  AnsiString okButton = "确认", rejectButton = "拒绝";
  AnsiString okCaption, rejectCaption;  // the window's caption in either mode
  AnsiString accepted = "确认成功！", refused = "拒绝成功！";
};

class TAnswerForm : public TEntryForm {
  Q_OBJECT
 public:
  TAnswerForm(const AnswerSpec& spec, QWidget* owner = nullptr);

  const AnswerSpec& Answers() const { return answer_; }
  const AnsiString& Mode() const { return mode_; }
  const AnsiString& Record() const { return record_; }
  bool Accepting() const { return mode_ == "OK"; }
  bool Refusing() const { return mode_ == "REJECT"; }

  // The inbox's hand-over: fills the form from record (wholly, or the commit stays disabled),
  // then sets the mode, the captions and the own side's inputs.
  void Answer(const AnsiString& mode, const AnsiString& record);
  // The "~"-joined request text of the acceptance or the refusal.
  virtual AnsiString RequestText(bool accept);
  void btn_commitClick(QObject* Sender) override;
  // Closed to be freed: it goes once the events are served, and no answer may be made in it
  // again (its request's wait window would serve that deletion under its reply).
  bool Leaving() const { return leaving_; }
  void FormClose(QObject* Sender, TCloseAction& Action) override;

 protected:
  // Adds an own-side input (named as its request field); enabled only in the OK mode.
  template <class C>
  C* AddOwnInput(const AnsiString& label, C* control, bool wide = false) {
    own_.push_back(control);
    return AddField(label, control, wide);
  }
  // Fills the form from the record: the shown fields by default.
  virtual void LoadRecord(const AnsiString& record);
  // After the hand-over has set the mode and the own side's inputs: what else the mode
  // switches (nothing by default).
  virtual void ModeChanged() {}
  // The value of a request field: the own input of that name, else the record's field.
  AnsiString Value(const AnsiString& name) const;
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  AnswerSpec answer_;
  AnsiString mode_, record_;
  std::vector<QWidget*> own_;
  bool leaving_ = false;
};
