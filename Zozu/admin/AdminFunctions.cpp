#include "AdminFunctions.h"

#include "BulletinRequests.h"
#include "frmBlackListForm.h"
#include "ChatArea.h"
#include "ChatManager.h"
#include "ChatCallPoints.h"
#include "Messages.h"
#include "OneToOneTalk.h"
#include "TradingState.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "gbk.h"
#include "frmBondDetailQueryForm.h"
#include "frmBondDetailQueryFormCP.h"
#include "frmBulletinForm.h"
#include "frmBulletinViewer.h"
#include "frmDealQueryForm.h"
#include "Frmaccountmanagenextday.h"
#include "Frmcompanylimit.h"
#include "Frmcompanymanage.h"
#include "Frmcompanyshort.h"
#include "Frmdbpwmodify.h"
#include "Frmlimitmanage.h"
#include "frmFormCurbBankMaintance.h"
#include "frmFormStandardInterestQuery.h"
#include "frmFormTraderInfo.h"
#include "frmGroupManageForm.h"
#include "frmMain.h"
#include "frmOnlineUserQueryForm.h"
#include "frmProductQueryForm.h"
#include "Frmreportmanagement.h"
#include "frmTraderLimitQueryForm.h"
#include "Frmtraderaccmanage.h"
#include "Frmtradermanage.h"
#include "Frmtraderregist.h"
#include "frmZQXXForm.h"
#include "Functions.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "TraderInfo.h"

namespace {
// The one chat manager of a session: made while the initial data is loaded, freed at exit.
TChatManager* Chat = nullptr;
}  // namespace

void RegisterAdminFunctions(TFunctionTable& table) {
  // The trading-status text that the windows of every folder check.
  TradingStatusSource() = [] { return MainForm && MainForm->tradestatus ? ToGbk(MainForm->tradestatus->text()) : AnsiString(); };

  // The two information windows every grid's "证券信息" and "交易员信息" open.
  RegisterSecurityInfoWindow(CreateZQXXForm, &TZQXXForm::SetBondInfo);
  RegisterTraderInfoWindow(CreateTraderInfoForm, &TFormTraderInfo::SetTraderInfo);

  // Securities reference data.
  table.AddWindow("ZQCX", [] { return new TBondDetailQueryForm(); });
  table.AddWindow("ZQCXCP", [] { return new TBondDetailQueryFormCP(); });
  // A voucher row opens the CDS voucher view by the key its folder registered it under.
  TBondDetailQueryForm::VoucherCreator() = [&table]() -> TWindowCreator {
    const TFunctionTable::Entry* e = table.Find("VOUCHERINFO");
    return e && e->kind == TFunctionTable::Entry::Window ? e->create : TWindowCreator();
  };
  table.AddWindow("XGLV", [] { return new TFormStandardInterestQuery(); });
  table.AddWindow(TDealQueryForm::Key, [] { return new TDealQueryForm(); });
  table.AddWindow(TBlackListForm::Key, [] { return new TBlackListForm(); });
  table.AddWindow(TBlackListPTForm::Key, [] { return new TBlackListPTForm(); });
  table.AddWindow(TFormCurbBankMaintance::Key, [] { return new TFormCurbBankMaintance(); });
  table.AddWindow(TGroupManageForm::Key, [] { return new TGroupManageForm(); });
  table.AddWindow(TProductQueryForm::Key, [] { return new TProductQueryForm(); });

  // Trader administration
  table.AddWindow("JYYGL", [] { return static_cast<QWidget*>(new TTraderManageForm()); });
  table.AddWindow("ZXYH", [] { return CreateOnlineUserQueryForm(); });
  table.AddWindow("TraderLimitQuery", [] { return CreateTraderLimitQueryForm(); });
  table.AddWindow("TraderRegist", [] { return CreateTraderRegistForm(); });
  table.AddWindow("LimitManage", [] { return CreateLimitManageForm(); });
  table.AddWindow("JYYZHXWGL", [] { return CreateTraderAccManageForm(); });
  table.AddWindow("MDSHGGL", [] { return CreateBuyBackAccountManageForm(); });
  table.AddWindow("JYSGL", [] { return CreateCompanyManageForm(); });
  table.AddWindow("ZHXWGL", [] { return CreateAccountManageNextDayForm(); });
  table.AddWindow("ZHXWGLND", [] { return CreateAccountManageNextDayForm(); });
  table.AddWindow("MZKEDCX", [] { return CreateCompanyShortsForm(); });
  table.AddWindow("MXECX", [] { return CreateCompanyLimitForm(); });
  table.AddWindow("KLXG", [] { return static_cast<QWidget*>(new TDBPassModifyForm()); });

  // Bulletins: the resident bulletin window fed by the bulletin pushes; the folder of saved
  // attachments is remembered in Config.ini [FILE] PATH.
  table.AddResidentAboveDesk("TBulletinForm", [](QWidget* owner) { return new TBulletinForm(owner); });
  table.AddResident("GGXX", "TBulletinForm", true);
  table.AddWindow("LSGGCX", CreateBulletinViewer, "BulletinViewer");
  table.AddWindow("YJBGGL", CreateReportManagementForm, "YJBGGL");
  TMainForm::PushRoutes()["OnBulletinMsg"] = [](const AnsiString& text) {
    if (BulletinForm != nullptr) BulletinForm->UpdateBulletins(text);
  };

  // Chat: the resident chat area, the manager at the shell's call points and its pushes.
  table.AddResidentAboveDesk("TChatArea", [](QWidget* owner) { return new TChatArea(owner); });
  table.AddResident("QT", "TChatArea", true);
  ChatCallPoints()["ChatManagerMade"] = [] {
    delete Chat;
    Chat = new TChatManager();
    Chat->PullOf = [] { return MainForm ? MainForm->pullThread : nullptr; };
  };
  ChatCallPoints()["ChatRegions"] = [] {
    if (ChatArea && Chat && MainForm) ChatArea->InitRegions(GetNthField(MainForm->initReply, "|", 18), Chat);
  };
  // The quote board's 洽谈: the talk with a quote's trader.
  OneToOneTalk() = [](const AnsiString& traderId, const AnsiString& firm) {
    try {
      if (Chat) Chat->OpenP2PFormForTrader(traderId, firm);
    } catch (const std::exception& e) {
      ShowException(e);
    }
  };
  ChatCallPoints()["ChatManagerFreed"] = [] {
    if (ChatArea) ChatArea->Manager = nullptr;
    delete Chat;
    Chat = nullptr;
  };
  // A route put in place before (a test's) is kept.
  auto& routes = TMainForm::PushNodeRoutes();
  if (!routes["OnChatMsg"])
    routes["OnChatMsg"] = [](void* node) {
      if (Chat && node) Chat->OnChatMsg(*static_cast<XmlNode*>(node));
    };
  if (!routes["OnP2PMsg"])
    routes["OnP2PMsg"] = [](void* node) {
      if (Chat && node) Chat->OnP2PMsg(*static_cast<XmlNode*>(node));
    };
  Attachments().readFolder = [] { return TIniFile(BaseFolder + "/Config.ini").ReadString("FILE", "PATH", ""); };
  Attachments().writeFolder = [](const AnsiString& folder) {
    TIniFile ini(BaseFolder + "/Config.ini");
    ini.WriteString("FILE", "PATH", folder);
    ini.UpdateFile();
  };
}
