// Drawing: device contexts, pens, brushes, fonts, bitmaps, icons, text and
// block transfers.
//
// Every function may be called from any device thread: GDI objects and DCs
// belong to the device, not to the thread or process that made them. A dead
// or unknown handle makes a function fail (FALSE, 0, a null handle or
// CLR_INVALID) with ERROR_INVALID_HANDLE; a window that has died makes its
// DCs fail likewise. Handles are never reused within a device run.
//
// Coordinates are logical pixels of the DC: a window DC's (0, 0) is the
// top-left of the client area, a memory DC's the top-left of its bitmap.
// What a DC cannot do fails with ERROR_NOT_SUPPORTED rather than drawing
// something else.
#pragma once

#include "platform/api/types.h"

namespace ce {

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HRGN__;
using HRGN = HRGN__*;
// Any GDI object (pen, brush, font, bitmap, region): every object handle converts to it.
using HGDIOBJ = void*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// --- Structures ------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;  // TRUE when the background was not erased (WM_ERASEBKGND answered 0)
    RECT rcPaint;         // the update rectangle, client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;  // < 0: minus the character (em) height; > 0: the cell height; 0: default
    LONG lfWidth = 0;   // 0 only: fonts keep their own proportions
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;  // 0 (FW_DONTCARE) draws as FW_NORMAL
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    WCHAR tmFirstChar = 0;
    WCHAR tmLastChar = 0;
    WCHAR tmDefaultChar = 0;
    WCHAR tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

// GetObject of a bitmap.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;  // bytes per row
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;  // a DIB section's pixels; null for other bitmaps
};

// GetObject of a pen.
struct LOGPEN {
    UINT lopnStyle = 0;
    POINT lopnWidth;  // x is the width; y is unused
    COLORREF lopnColor = 0;
};

// GetObject of a brush.
struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    LONG lbHatch = 0;
};

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;  // > 0: rows bottom-up; < 0: rows top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;   // may be null when hbmColor is a 32-bit DIB section carrying alpha
    HBITMAP hbmColor = nullptr;
};

struct BLENDFUNCTION {
    BYTE BlendOp = 0;  // AC_SRC_OVER
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;  // 0, or AC_SRC_ALPHA
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// --- Constants ---------------------------------------------------------------

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Object types (GetObjectType, GetCurrentObject).
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_MEMDC = 10;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_NULL = 5;

// Brush styles (LOGBRUSH).
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment (SetTextAlign): the reference point of ExtTextOut.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats. Other bits fail with ERROR_NOT_SUPPORTED.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;  // single line only
constexpr UINT DT_BOTTOM = 0x0008;   // single line only
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;  // the device's fonts have none: no effect
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Raster operations (BitBlt, StretchBlt, PatBlt). Any code is accepted.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Font weights, character sets, qualities, pitch and family.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;  // drawn as ANTIALIASED_QUALITY
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;

// System colours (GetSysColor, GetSysColorBrush). A class background or a
// FillRect brush may also be given as (HBRUSH)(COLOR_x + 1).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_STATIC = 25;
constexpr int COLOR_STATICTEXT = 26;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// DrawIconEx flags.
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;

// Region results (clipping).
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

// --- Device contexts -----------------------------------------------------------

// A DC for any program's window's client area (hwnd 0: the whole screen);
// release it with ReleaseDC. Null with ERROR_INVALID_WINDOW_HANDLE for a dead window.
HDC GetDC(HWND hwnd);
// A DC for the whole window, its border and scroll bars included; release with ReleaseDC.
HDC GetWindowDC(HWND hwnd);
// Frees a DC from GetDC or GetWindowDC; 1 on success, 0 for any other DC.
int ReleaseDC(HWND hwnd, HDC hdc);
// Starts painting in WM_PAINT: sends WM_ERASEBKGND when erasing is pending,
// fills ps (rcPaint: the update rectangle), validates the window and answers
// a client DC clipped to rcPaint. Null for a dead window.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
// Frees BeginPaint's DC.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A memory DC holding a 1x1 bitmap until one is selected; hdc may be 0.
HDC CreateCompatibleDC(HDC hdc);
// Frees a memory DC; its selected objects stay alive.
BOOL DeleteDC(HDC hdc);
// HORZRES, VERTRES, BITSPIXEL (24), PLANES, LOGPIXELSX/Y (96, or 192 on a VGA
// screen); 0 with ERROR_NOT_SUPPORTED for other indexes.
int GetDeviceCaps(HDC hdc, int index);

// --- Objects --------------------------------------------------------------------

// A stock object: never deleted (DeleteObject answers TRUE and keeps it).
HGDIOBJ GetStockObject(int index);
// A brush of one colour; free it with DeleteObject.
HBRUSH CreateSolidBrush(COLORREF color);
// PS_SOLID or PS_NULL; other styles fail with ERROR_NOT_SUPPORTED.
HPEN CreatePen(int style, int width, COLORREF color);
// A font by face, height (either sense), weight, italic, underline, strike-out and
// quality (ANTIALIASED_QUALITY and CLEARTYPE_QUALITY smooth edges). Unknown faces draw
// as Tahoma. A width, escapement or orientation other than 0 fails with ERROR_NOT_SUPPORTED.
HFONT CreateFontIndirect(const LOGFONT* lf);
// A colour bitmap in the screen's format (24 bits), filled black, whatever
// DC is given (a memory DC too: the device has no monochrome bitmaps).
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// 24 or 32 bits per pixel (bits may be null: black); 1 bit per pixel fails
// with ERROR_NOT_SUPPORTED.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A 24- or 32-bit BI_RGB bitmap whose pixels live at *bits, in the platform's
// layout: rows of blue, green, red (and a fourth byte), each row padded to 4
// bytes, bottom-up when biHeight > 0 and top-down when it is negative.
// Writes through *bits show in later drawing; drawing into it shows at *bits.
// Other formats fail with ERROR_NOT_SUPPORTED.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Fills out with the object's BITMAP, LOGFONT, LOGPEN or LOGBRUSH and returns
// the bytes written (out null: the size needed).
int GetObject(HGDIOBJ obj, int size, void* out);
// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_DC or OBJ_MEMDC; 0 for a dead handle.
DWORD GetObjectType(HGDIOBJ obj);
// Selects a pen, brush, font or bitmap (memory DCs only; a bitmap selected in
// another DC fails) or a region (as SelectClipRgn) and returns the object it
// replaces (for a region, the region result).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// The DC's selected object of that type.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// Frees an object; fails (FALSE, ERROR_ACCESS_DENIED) while it is selected into a DC.
BOOL DeleteObject(HGDIOBJ obj);

// The device's colour for a COLOR_ index; 0 with ERROR_INVALID_PARAMETER for others.
DWORD GetSysColor(int index);
// A stock brush of that system colour; null for an unknown index.
HBRUSH GetSysColorBrush(int index);

// --- Clipping ---------------------------------------------------------------

// A rectangular region (the only shape the device has).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);  // as CreateRectRgn
// Limits drawing to the region (logical coordinates at selection); null removes the limit.
int SelectClipRgn(HDC hdc, HRGN rgn);
// Narrows the clip to its intersection with the rectangle.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
// The logical bounds of where the DC may draw.
int GetClipBox(HDC hdc, RECT* rect);
// Moves the logical origin to device point (x, y) of the DC.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);

// --- Drawing -----------------------------------------------------------------------

// Fills with the brush; (HBRUSH)(COLOR_x + 1) stands for that system colour.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Inverts every colour bit inside the rectangle.
BOOL InvertRect(HDC hdc, const RECT* rect);
// The dotted focus frame on the rectangle's outline, drawn by inverting: a
// second call with the same rectangle takes it away.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
// Outline with the selected pen, inside with the selected brush.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Sets the current position, answering the old one in old (may be null).
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
// A line from the current position with the selected pen, leaving (x, y) out.
BOOL LineTo(HDC hdc, int x, int y);
// Lines joining the points in turn with the selected pen; count is at least 2.
BOOL Polyline(HDC hdc, const POINT* points, int count);
// Returns the colour set; CLR_INVALID outside the DC's surface.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the DC's clip.
COLORREF GetPixel(HDC hdc, int x, int y);
// Fills with the selected brush combined by the raster operation.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Copies a rectangle from src (any DC, the screen DC reading the composed
// screen) combined by the raster operation; src may be null when rop reads no source.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// As BitBlt, stretching by nearest neighbour; negative sizes (mirroring) fail
// with ERROR_NOT_SUPPORTED.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
// Copies (stretching) but leaves out source pixels of the transparent colour.
// src is an HDC or an HBITMAP.
BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HGDIOBJ src, int srcX, int srcY,
                      int srcWidth, int srcHeight, COLORREF transparent);
// Blends (stretching) with SourceConstantAlpha; with AC_SRC_ALPHA the source
// must be a 32-bit DIB section whose fourth bytes are premultiplied alpha.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
// Blends a picture kept as a colour bitmap plus a separate 8-bit opacity
// plane: dst = src * a + dst * (255 - a), with a = alpha * constantAlpha / 255.
// alpha holds one byte per pixel of the bitmap selected into src, rows top
// to bottom, alphaStride bytes apart. Stretches like StretchBlt.
BOOL AlphaBlendPlane(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                     int srcWidth, int srcHeight, const BYTE* alpha, int alphaStride, BYTE constantAlpha);

// --- Text ---------------------------------------------------------------------

// Each returns the previous setting.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);  // TRANSPARENT or OPAQUE
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

// Lays out and draws text in the rectangle with the selected font (count -1:
// up to the terminating 0). With DT_CALCRECT it only measures, setting the
// rectangle's right and bottom. Returns the text's height; 0 on failure.
int DrawText(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
// Draws one line at (x, y) by the text alignment; ETO_OPAQUE fills rect with
// the background colour first, ETO_CLIPPED clips to it. dx (per character
// advances) may be null.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                const int* dx);
// The width and line height of the text in the selected font.
BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, SIZE* size);
// Measures like GetTextExtentPoint32; fit (may be null) receives how many
// characters fit in maxExtent and dx (may be null) each character's end.
BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
// The selected font's metrics.
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);

// --- Icons ----------------------------------------------------------------------

// An icon from a colour bitmap and a mask of the same size (transparent where
// the mask is white, opaque where it is black), or from a 32-bit DIB
// section's fourth bytes as straight alpha when there is no mask. The icon
// keeps copies of the bitmaps.
HICON CreateIconIndirect(const ICONINFO* info);
// Frees an icon from CreateIconIndirect.
BOOL DestroyIcon(HICON icon);
// Draws the icon at its size (cx, cy 0) or stretched: DI_NORMAL through its
// mask or alpha, DI_IMAGE without (DI_MASK alone fails with
// ERROR_NOT_SUPPORTED). A flicker brush fills the icon's box first; step is unused.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);  // DrawIconEx at the icon's size, DI_NORMAL

}  // namespace ce
