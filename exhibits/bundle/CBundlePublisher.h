#pragma once
// The view of a bundle's Publisher element: the publishing firm's name, address, telephone and
// fax, e-mail, scheduling page, logo and client. A setter writes only into a child that exists.
#include "exhibits/bundle/CBundleClient.h"

#include <memory>
#include <string>

class CBundlePublisher : public CBundleElementView {
public:
    CBundlePublisher();
    CBundlePublisher(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);

    std::string GetCompanyName() const { return Text("CompanyName"); }
    void SetCompanyName(const std::string& v) { SetText("CompanyName", v); }
    std::string GetEmail() const { return Text("Email"); }
    void SetEmail(const std::string& v) { SetText("Email", v); }
    std::string GetAddress() const { return Text("Address"); }
    void SetAddress(const std::string& v) { SetText("Address", v); }
    std::string GetCity() const { return Text("City"); }
    void SetCity(const std::string& v) { SetText("City", v); }
    std::string GetState() const { return Text("State"); }
    void SetState(const std::string& v) { SetText("State", v); }
    std::string GetZipCode() const { return Text("ZipCode"); }
    void SetZipCode(const std::string& v) { SetText("ZipCode", v); }
    std::string GetLogo() const { return Text("Logo"); }
    void SetLogo(const std::string& v) { SetText("Logo", v); }

    // The area code; prefix and number into the outputs (unchanged without the child).
    std::string GetPhone(std::string& prefix, std::string& number) const { return Number("Phone", prefix, number); }
    std::string GetFax(std::string& prefix, std::string& number) const { return Number("Fax", prefix, number); }
    void SetPhone(const std::string& area, const std::string& prefix, const std::string& number)
    {
        SetNumber("Phone", area, prefix, number);
    }
    void SetFax(const std::string& area, const std::string& prefix, const std::string& number)
    {
        SetNumber("Fax", area, prefix, number);
    }
    // "(area) prefix - number" when all three are there, else the area code.
    std::string FormatPhone() const { return Format("Phone"); }
    std::string FormatFax() const { return Format("Fax"); }
    // The first 3, 3 and 4 decimal digits of a text of at least 10 characters.
    void SetPhoneDigits(const std::string& text) { SetDigits("Phone", text); }
    void SetFaxDigits(const std::string& text) { SetDigits("Fax", text); }

    // The URL; the page's text into the output (unchanged without the child).
    std::string GetSchedulingPage(std::string& text) const;
    void SetSchedulingPage(const std::string& text, const std::string& url);

    // A client view over a detached copy of Client; null without one.
    CBundleClient* GetClient() const;
    std::shared_ptr<CBundleClient> GetClientShared() const { return std::shared_ptr<CBundleClient>(GetClient()); }
    // The client's text and reference copied into this publisher's Client.
    void SetClient(const CBundleClient* client);

    static const char* Skeleton();

private:
    IXMLDOMNodePtr Find(const char* name) const;
    std::string Text(const char* name) const;
    void SetText(const char* name, const std::string& text);
    std::string Number(const char* name, std::string& prefix, std::string& number) const;
    void SetNumber(const char* name, const std::string& area, const std::string& prefix, const std::string& number);
    std::string Format(const char* name) const;
    void SetDigits(const char* name, const std::string& text);
};
