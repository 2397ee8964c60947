#pragma once
// The PDF plug-in's size cap: when switched on, a rendered page larger than 6000 by 5100 pixels
// is drawn into that size, and the last render records whether it was cut and how large it
// would have been. Renders may run on several threads; each value is atomic and the last
// render wins.
namespace QvImage {

constexpr int kPDFSizeCapWidth = 6000;
constexpr int kPDFSizeCapHeight = 5100;

void SetPDFSizeLimitEnabled(int enabled);
int IsPDFSizeLimitEnabled();
void SetPDFPageWasLimited(int limited);
int WasPDFPageLimited();
void SetPDFPageFullSize(int width, int height);
void GetPDFPageFullSize(int& width, int& height);

} // namespace QvImage
