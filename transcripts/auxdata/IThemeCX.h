#pragma once
// A print theme as the files below it see it: the theme objects name their files after it, and
// the auxiliary data of a transcript holds it as its theme, is filled from it and takes its
// e-mail text. CThemeCX implements it; those files take this face instead of CThemeCX, so the
// theme includes them and none of them includes the theme back.
#include <string>

class CRtfRgsObject;
class CTXAuxData;
class CThemeCX;

class IThemeCX {
public:
    virtual ~IThemeCX() = default;

    // The theme itself, for the code above that holds a transcript's theme.
    virtual CThemeCX& GetThemeCX() = 0;
    virtual const std::string& GetName() const = 0;
    virtual CRtfRgsObject& GetEmailText() const = 0;
    // The e-mail text object, given a file made from the sample when it has none that exists.
    virtual CRtfRgsObject& EnsureEmailTextFile() = 0;
    // Attaches the theme to auxData and fills the transcript's texts from it.
    virtual bool ToAuxData(CTXAuxData& auxData, bool keepStoredIdentity) = 0;
};
