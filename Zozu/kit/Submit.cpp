#include "Submit.h"

#include "Exceptions.h"
#include "HttpClient.h"
#include "Messages.h"
#include "XmlString.h"

void SubmitRecord(THttpClient* client, const AnsiString& record, const AnsiString& path, AnsiString& result,
                  int number, const std::vector<AnsiString>& fields) {
  mox::XmlString x(record);
  AnsiString values = x.Select(fields).GetValuesText();
  try {
    client->SetParameter("msg", values);
    client->SetParameter("cmd", std::to_string(number));
    client->SetWaitForm("系统正在提交数据", "请稍侯...");
    client->SendForm(path, values);
  } catch (const std::exception& e) {
    throw Exception(ExceptionMessage(e));
  }
  result = values;
}
