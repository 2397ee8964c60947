/*
 * Holds one case's facts and turns them into a flat byte form and back. Pack and Unpack go through
 * the same sequence: ID, GUID, three dates each with a flag byte, then the eleven texts that Texts
 * lists. Copy uses that list too, so a text added to it is copied, packed and unpacked once the
 * three loop bounds of 11 grow with it.
 */
#include "kestrinconverter/model/CKestrinCase.h"

#include "kestrinconverter/model/CPackedReader.h"

namespace KestrinConv {

CKestrinCase::CKestrinCase()
{
    Kind = kCase;
    ID = static_cast<uint32_t>(-1);
}

CKestrinCase::CKestrinCase(size_t length, const uint8_t* bytes)
{
    Unpack(length, bytes);
}

void CKestrinCase::SetDateCreated(uint32_t date, bool valid)
{
    DateCreated = date;
    DateCreatedValid = valid ? 1 : 0;
}

void CKestrinCase::SetDateImported(uint32_t date, bool valid)
{
    DateImported = date;
    DateImportedValid = valid ? 1 : 0;
}

void CKestrinCase::SetDateUpdated(uint32_t date, bool valid)
{
    DateUpdated = date;
    DateUpdatedValid = valid ? 1 : 0;
}

void CKestrinCase::SetMain(const std::string& caseTitle, const std::string& client, const std::string& guid)
{
    CaseTitle = caseTitle;
    Client = client;
    GUID = guid;
}

// The index must be 0 to 10, as nothing checks it. The order here is the packed order: swapping
// two entries would load bytes packed earlier into the wrong members.
std::string* CKestrinCase::Texts(int i)
{
    std::string* texts[] = {&CaseTitle, &CaseNumber, &CaseType, &Client, &Reference, &Version,
                            &CompanyName, &Phone, &Fax, &Email, &SchedulingPage};
    return texts[i];
}

std::unique_ptr<CKestrinCase> CKestrinCase::Copy() const
{
    auto copy = std::make_unique<CKestrinCase>();
    copy->ID = ID;
    copy->GUID = GUID;
    copy->DateCreated = DateCreated;
    copy->DateCreatedValid = DateCreatedValid;
    copy->DateImported = DateImported;
    copy->DateImportedValid = DateImportedValid;
    copy->DateUpdated = DateUpdated;
    copy->DateUpdatedValid = DateUpdatedValid;
    for (int i = 0; i < 11; ++i)
        *copy->Texts(i) = *const_cast<CKestrinCase*>(this)->Texts(i);
    return copy;
}

// The smallest result is kPackedFixedSize: 4 bytes for the ID, 1 for the NUL of an empty GUID, 3 x
// 5 for the dates and 11 for empty texts, 31 in all.
std::vector<uint8_t> CKestrinCase::Pack() const
{
    CPackedWriter w;
    w.U32(ID);
    w.Text(GUID);
    w.U32(DateCreated);
    w.U8(static_cast<uint8_t>(DateCreatedValid));
    w.U32(DateImported);
    w.U8(static_cast<uint8_t>(DateImportedValid));
    w.U32(DateUpdated);
    w.U8(static_cast<uint8_t>(DateUpdatedValid));
    for (int i = 0; i < 11; ++i)
        w.Text(*const_cast<CKestrinCase*>(this)->Texts(i));
    return std::move(w.Bytes());
}

bool CKestrinCase::Unpack(size_t length, const uint8_t* bytes)
{
    CPackedReader r(bytes, length);
    auto date = [&](uint32_t& value, uint32_t& valid) {
        uint8_t b = 0;
        if (!r.U32(value) || !r.U8(b))
            return false;
        // Only the low byte is replaced, as Pack stores no more: 0x100 with a read 1 becomes
        // 0x101.
        valid = (valid & ~0xFFu) | b;
        return true;
    };
    if (!r.U32(ID) || !r.Text(GUID) || !date(DateCreated, DateCreatedValid) ||
        !date(DateImported, DateImportedValid) || !date(DateUpdated, DateUpdatedValid))
        return false;
    for (int i = 0; i < 11; ++i) {
        if (!r.Text(*Texts(i)))
            return false;
    }
    return true;
}

} // namespace KestrinConv
