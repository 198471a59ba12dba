// 指定交易查询: the appointed trades of every participant or of the chosen one (query 3209).
#pragma once

#include <memory>

#include "ListForm.h"
#include "QueryConditions.h"
#include "QueryTable.h"

class TAppointQueryForm : public TListForm {
  Q_OBJECT
 public:
  explicit TAppointQueryForm(QWidget* owner = nullptr);
  ~TAppointQueryForm() override;
  static constexpr const char* Key = "ZDJYQUERY";

  QueryTable Participants;
  QueryThrottle Throttle;
  std::unique_ptr<TConditionBox> Conditions;
  TbsSkinComboBox* NAME_COMPANY;
  THttpClient* HttpCompanyQuery;

  void FormShow(QObject* Sender) override;
  void btnQueryClick(QObject* Sender);
  // The request after the command number: the chosen participant's ID, empty for all.
  AnsiString RequestText() override;
};
