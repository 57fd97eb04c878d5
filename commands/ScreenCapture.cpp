#include "commands/ScreenCapture.h"

#include "platform/image/ximage.h"

CPoint g_ptCaptureFrom(0, 0);
CPoint g_ptCaptureTo(0, 0);

int ConvertImageToJpeg(const wchar_t* source, const wchar_t* destination, unsigned formatId, float quality)
{
    if (formatId == 0 || !source || !destination)
        return 0;
    CxImage image(source, formatId);
    if (!image.IsValid())
        return 0;
    image.SetJpegQualityF(quality);
    return image.Save(destination, CXIMAGE_FORMAT_JPG) ? 1 : 0;
}
