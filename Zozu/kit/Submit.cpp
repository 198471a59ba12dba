/*
 * Sends declaration texts to a server path, either built from a record's fields or given
 * ready-made.
 */
#include "Submit.h"

#include "Exceptions.h"
#include "HttpClient.h"
#include "Messages.h"
#include "XmlString.h"

void SubmitRecord(THttpClient* client, const AnsiString& record, const AnsiString& path, AnsiString& result,
                  int number, const std::vector<AnsiString>& fields) {
  mox::XmlString x(record);
  // A field the record lacks still takes its place as an empty value, so later positions don't
  // shift.
  AnsiString values = x.Select(fields).GetValuesText();
  SubmitText(client, values, path, number);
  // Set only after sending; a failure leaves the caller's result unchanged.
  result = values;
}

void SubmitText(THttpClient* client, const AnsiString& text, const AnsiString& path, int number) {
  try {
    client->SetParameter("msg", text);
    client->SetParameter("cmd", std::to_string(number));
    client->SetWaitForm("系统正在提交数据", "请稍侯...");
    client->SendForm(path, text);
  } catch (const std::exception& e) {
    throw Exception(ExceptionMessage(e));
  }
}
