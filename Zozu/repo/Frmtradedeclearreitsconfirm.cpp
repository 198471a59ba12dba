/*
 * Adapts the confirmation form to REITs repo declarations: it supplies the accept and refuse
 * commands with their captions and adds a lock-up period that is shown but can't be changed.
 */
#include "Frmtradedeclearreitsconfirm.h"

#include "Controls.h"
#include "ServletPaths.h"
#include "XmlDom.h"

namespace {

AnswerSpec REITsConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "REITs协议回购成交申报确认";
  s.form.width = 499;
  s.form.height = 608;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1248;
  s.refuse = 1249;
  s.okCaption = "REITs协议回购成交申报确认";
  s.rejectCaption = "REITs协议回购成交申报拒绝";
  return s;
}

}  // namespace

TTradeDeclearREITsConfirmForm::TTradeDeclearREITsConfirmForm(QWidget* owner)
    : TTradeDeclearConfirmForm(REITsConfirmSpec(), "质押数量(份)", owner) {
  TIMELIMIT = AddField("限售期(月)", new TbsSkinComboBox(ImagePanel1, "TIMELIMIT"));
  TIMELIMIT->setEnabled(false);
  for (const char* months : {"6", "12", "18"}) TIMELIMIT->Items.Add(months);
  TIMELIMIT->SetItemIndex(-1);
}

void TTradeDeclearREITsConfirmForm::LoadRecord(const AnsiString& record) {
  TTradeDeclearConfirmForm::LoadRecord(record);
  // A TIME_LIMIT that is missing or isn't 6, 12 or 18 gives -1 and leaves the selection as it
  // stands, which is empty on a newly built form.
  const int months = TIMELIMIT->Items.IndexOf(GetRootAttribute(record, "TIME_LIMIT", ""));
  if (months >= 0) TIMELIMIT->SetItemIndex(months);
}
