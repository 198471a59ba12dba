/*
 * Lists appointed trades, narrowed to one participant if one is chosen. The constructor loads the
 * participants, and showing the window puts them into the choice. Nothing is listed until the
 * button sends command 3209 with the chosen participant as its text.
 */
#include "frmAppointQuery.h"

#include <QVBoxLayout>

#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "ServletPaths.h"

namespace {

// The list's spec and the button's own query share this layout, so both read a reply by the same
// field order.
const ReplyLayout kLayout = {Kept("ACCOUNT"), Kept("FIRMID"), Translated("STATUS", "ORDER_STATUS"), SequenceNo()};

ListSpec AppointQuerySpec() {
  ListSpec s;
  s.caption = "指定交易查询";
  s.width = 420;
  s.grid = "XMLGrid";
  s.meta =
      "<Meta><ACCOUNT Align=\"center\" Width=\"90\">证券账户</ACCOUNT><FIRMID Align=\"center\" Width=\"90\">席位</FIRMID>"
      "<STATUS Align=\"center\" Width=\"90\">状态</STATUS>"
      "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\">指定编号</SEQUENCENO></Meta>";
  s.query.request = {3209, "", servlet::kQuery};
  s.query.layout = kLayout;
  s.showOnLoad = false;
  s.buttons = {{"btnQuery", "查  询(&Q)", "", false, "",
                [](TListForm& f, const AnsiString&) { static_cast<TAppointQueryForm&>(f).btnQueryClick(nullptr); }}};
  return s;
}

}  // namespace

TAppointQueryForm::TAppointQueryForm(QWidget* owner) : TListForm(AppointQuerySpec(), owner) {
  QueryCondition party = ParticipantCondition("NAME_COMPANY", "交易商代码：");
  party.labelName = "LableIDCompany";
  Conditions = std::make_unique<TConditionBox>(ImagePanel1, "TeGroupBox1", std::vector<QueryCondition>{party},
                                               &Participants);
  NAME_COMPANY = Conditions->Combo("NAME_COMPANY");
  Body->insertWidget(0, Conditions->GroupBox());
  if (IsNotUserRoleMSJ()) Conditions->HideParticipantChoice();
  HttpCompanyQuery = new THttpClient(this);
  // The second client needs the main one's server and port before the participants are loaded
  // through it.
  HttpCompanyQuery->Server = http->Server;
  HttpCompanyQuery->Port = http->Port;
  Participants.LoadParticipants(HttpCompanyQuery);
}

TAppointQueryForm::~TAppointQueryForm() = default;

void TAppointQueryForm::FormShow(QObject* Sender) {
  TListForm::FormShow(Sender);
  Conditions->FillParticipants();
}

AnsiString TAppointQueryForm::RequestText() { return Trim(Conditions->RequestValue("NAME_COMPANY")); }

// A failed query leaves the grid as it was.
void TAppointQueryForm::btnQueryClick(QObject*) {
  // A click the throttle turns down ends in a message, before a request is built.
  if (Throttle.Tick()) {
    ShowErrorOwned(this, kQueryTooFast);
    return;
  }
  // Works on a copy, so the chosen participant does not stay in the spec's request.
  QueryRequest request = Spec().query.request;
  request.request = RequestText();
  QueryResult result = QueryList(http, request, kLayout);
  if (!result.failed) ShowRecords(result.records);
}
