/*
 * Lists the core dealers of the user's own participant: the constructor already queries them once,
 * and a click queries again and shows the result.
 */
#include "frmCDXCoreCompanyForm.h"

#include "KitCommon.h"

TCDXCoreCompanyForm::TCDXCoreCompanyForm(QWidget* owner)
    : TListQueryForm("核心交易商查询", 
                    "<Meta><COMPANYID Align=\"center\" Width=\"120\">交易商</COMPANYID><NAME Align=\"center\" "
                    "Width=\"120\">交易商简称</NAME><SEQUENCENO Type=\"number\" PK=\"SEQUENCENO\" "
                    "Visible=\"false\">序号</SEQUENCENO></Meta>",
                    {Kept("COMPANYID"), Kept("NAME"), SequenceNo()}, 3176, owner) {
  // The opening query fills the records, not the grid.
  FRecords = QueryCoreDealers();
  // States zero because the grid is still empty here, even if FRecords already holds dealers.
  RecordsCount->SetCaption("共查询到0条记录");
}

std::vector<AnsiString> TCDXCoreCompanyForm::QueryCoreDealers() { return Query(GetParticipantIdOfUser()); }

void TCDXCoreCompanyForm::BtnQueryAllClick(QObject*) { Show(QueryCoreDealers()); }
