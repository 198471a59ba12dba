#include "AdminFunctions.h"

#include "BulletinRequests.h"
#include "Frmreportmanagement.h"
#include "Functions.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "frmBulletinForm.h"
#include "frmBulletinViewer.h"
#include "frmMain.h"

void RegisterAdminFunctions(TFunctionTable& table) {
  (void)table;
  // Bulletins: the resident bulletin window fed by the bulletin pushes; the folder of saved
  // attachments is remembered in Config.ini [FILE] PATH.
  table.AddResidentWindow("TBulletinForm", [](QWidget* owner) { return new TBulletinForm(owner); }, {}, true);
  table.AddResident("GGXX", "TBulletinForm", true);
  table.AddWindow("LSGGCX", CreateBulletinViewer, "BulletinViewer");
  table.AddWindow("YJBGGL", CreateReportManagementForm, "YJBGGL");
  TMainForm::PushRoutes()["OnBulletinMsg"] = [](const AnsiString& text) {
    if (BulletinForm != nullptr) BulletinForm->UpdateBulletins(text);
  };
  Attachments().readFolder = [] { return TIniFile(BaseFolder + "/Config.ini").ReadString("FILE", "PATH", ""); };
  Attachments().writeFolder = [](const AnsiString& folder) {
    TIniFile ini(BaseFolder + "/Config.ini");
    ini.WriteString("FILE", "PATH", folder);
    ini.UpdateFile();
  };
}
