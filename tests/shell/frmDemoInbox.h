// A model inbox and its answer form on the toolkit's bases: pushed declarations of the kind
// "U" waiting for the own side's answer, confirmed with the own securities account or refused.
#pragma once

#include "AnswerForm.h"
#include "InboxForm.h"

class TDemoAnswerForm : public TAnswerForm {
  Q_OBJECT
 public:
  explicit TDemoAnswerForm(QWidget* owner = nullptr);
  TbsSkinEdit* ACCOUNTID;
  void Check() override;

  static constexpr const char* Key = "DemoAnswer";
  static constexpr const char* AcceptNo = "1948";
  static constexpr const char* RefuseNo = "1949";
};

class TDemoInboxForm : public TInboxForm {
  Q_OBJECT
 public:
  explicit TDemoInboxForm(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
};
