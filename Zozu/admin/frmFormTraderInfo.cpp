/*
 * Shows one trader's contact data: kTraderInfo describes the fields to the base form, and
 * SetTraderInfo() passes the reply text to an open window.
 */
#include "frmFormTraderInfo.h"

#include "Controls.h"

namespace {
const InfoSpec kTraderInfo{
    .caption = "交易员信息查看",
    .width = 442,
    .height = 230,
    .columns = 2,
    .fields = {{"TRADER_ID", "交易员代码", "", 1},
               {"Trader_Name", "交易员名称", "", 2},
               {"Company_name", "交易商", "", 3, true},
               {"TELEPHONE", "联系电话", "", 5},
               {"FAX", "传真", "", 7},
               {"EMAIL", "电子邮件", "", 6, true},
               {"ADDRESS", "地址", "", 4, true}},
    .replyWidth = 7,
};
}  // namespace

TFormTraderInfo::TFormTraderInfo(QWidget* owner) : TInfoForm(kTraderInfo, owner) {
  setObjectName(QStringLiteral("FormTraderInfo"));
  // Each name must be a field of kTraderInfo, since Field() looks it up; TRADER_ID gets no limit
  // here.
  for (const auto& [name, bytes] : {std::pair{"Trader_Name", 28}, {"Company_name", 28}, {"ADDRESS", 198},
                                    {"TELEPHONE", 38}, {"EMAIL", 98}, {"FAX", 38}})
    Field(name)->SetMaxLength(bytes);
}

void TFormTraderInfo::SetTraderInfo(QWidget* window, const AnsiString& reply) {
  // qobject_cast gives null for a null pointer or another window class, and then nothing happens.
  if (auto* form = qobject_cast<TFormTraderInfo*>(window)) form->SetReply(reply);
}

QWidget* CreateTraderInfoForm() { return new TFormTraderInfo(); }
