#include "Frmsfaccreditadd.h"

#include "Frmsfaccreditmanage.h"
#include "HttpParameter.h"
#include "TextFields.h"

namespace {
std::map<AnsiString, AnsiString> ParticipantNames;  // kept for every window of the class
}

TSFAccreditAdd::TSFAccreditAdd(QWidget* owner)
    : TSFCreditEntryForm({"三方回购新增授信", 310, 186, "COMPANY", "被授信债券交易参与人代码", "被授信债券交易参与人名称",
                          1206, ""},
                         ParticipantNames, owner) {
  COMPANY = Code;
  // The settlement date of the initial data is the terminal's current date from here on.
  ServerDate = GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1);
  ShowDate(ServerDate);
}

void TSFAccreditAdd::Aftermath() {
  if (!SFAccreditManage) return;
  SFAccreditManage->show();
  SFAccreditManage->raise();
  SFAccreditManage->RefreshData();
}
