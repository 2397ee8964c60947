#pragma once
// The kinds of content files the wizards and their pages tell apart, by name and (for TIFFs) by
// content. CWizardSheetLogic offers them as its static members too.
#include <string>

namespace ContentFiles {
// The extension with its dot, in lower case; empty without one.
std::string GetFileExtension(const std::string& path);
// An image kind (pdf, tif, bmp, jpg, gif, jbig2, png ...), decided by the extension.
bool IsImageContent(const std::string& path);
// A TIFF-kind name whose file reads as a TIFF of more than one page.
bool IsMpTIF(const std::string& path);
} // namespace ContentFiles
