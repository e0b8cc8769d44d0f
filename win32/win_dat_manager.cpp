// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "win32/win_dat_manager.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/title_text.h"
#include "document/window_texts.h"
#include "win32/command_ids.h"
#include "win32/wide_text.h"
#include "window/window_layout.h"

namespace dat {

namespace {

// The frame: a tool window's caption with the system menu box as its only border icon, and
// no sizing border.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFrameExStyle = WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES;
// The drop line's thickness in pixels.
constexpr int kDropLine = 2;
// Room a button leaves its text: its frame and a little air on each side.
constexpr int kButtonTextMargin = 4;

bool EndsWithDat(const std::wstring& name) {
  const std::wstring ext = WideOfText(texts::kDatDefaultExt);
  if (name.size() < ext.size()) return false;
  return CompareStringOrdinal(name.c_str() + (name.size() - ext.size()), int(ext.size()),
                              ext.c_str(), int(ext.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

TWinDatManager::TWinDatManager(HINSTANCE instance, TWinShell& shell)
    : shell_(shell), manager_(shell, *this) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);

  const HDC screen = GetDC(nullptr);
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi_ <= 0) dpi_ = 96;

  CreateMenus();
  // The frame around a client area of the layout's size below the menu bar.
  RECT frame{0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
  AdjustWindowRectEx(&frame, kFrameStyle, TRUE, kFrameExStyle);
  window_ = CreateWindowExW(kFrameExStyle, kWindowClass, WideOfText(texts::kWindowCaption).c_str(),
                            kFrameStyle, Scaled(kWindowLeft), Scaled(kWindowTop),
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, MainMenu1,
                            instance, this);
  // A menu bar that wraps onto a second row would shrink the client area: the frame grows
  // to keep it at the layout's size.
  RECT client{};
  GetClientRect(window_, &client);
  const int short_by = Scaled(kClientHeight) - (client.bottom - client.top);
  if (short_by != 0) {
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + short_by, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CreateControls();
  shell_.SetOwner(window_);
}

TWinDatManager::~TWinDatManager() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (PopupMenu1 != nullptr) DestroyMenu(PopupMenu1);
  if (font_ != nullptr) DeleteObject(font_);
}

int TWinDatManager::Scaled(int pixels) const {
  return MulDiv(pixels, dpi_, 96);
}

void TWinDatManager::CreateMenus() {
  // No accelerators and no "&": the texts are the layout's, as they are.
  MainMenu1 = CreateMenu();
  for (const TMenuPlace& place : kMainMenu) {
    const HMENU menu = CreatePopupMenu();
    for (const TMenuEntry& entry : place.entries) {
      if (entry.Separator()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuW(menu, MF_STRING, UINT_PTR(CommandId(entry.command)),
                    WideOfText(entry.text).c_str());
      }
    }
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(menu),
                WideOfText(place.title).c_str());
  }
  PopupMenu1 = CreatePopupMenu();
  for (const TMenuEntry& entry : kPopupEntries) {
    if (entry.Separator()) {
      AppendMenuW(PopupMenu1, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(PopupMenu1, MF_STRING, UINT_PTR(CommandId(entry.command)),
                  WideOfText(entry.text).c_str());
    }
  }
}

bool TWinDatManager::TextsFit(HFONT font) const {
  const HDC dc = GetDC(window_);
  const HGDIOBJ old = SelectObject(dc, font);
  bool fit = true;
  for (const TControlPlace& place : kLayout) {
    if (place.text.empty()) continue;
    const std::wstring text = WideOfText(place.text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    const int margin = place.kind == TControlKind::Button ? 2 * kButtonTextMargin : 0;
    if (extent.cx > Scaled(place.width - margin) || extent.cy > Scaled(place.height)) fit = false;
  }
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  return fit;
}

HFONT TWinDatManager::WindowFont() const {
  // "MS Sans Serif" at a cell height of 11 pixels. Where the bitmap font is missing, Windows
  // maps the name to its sans-serif (FF_SWISS), which is wider: its characters are then
  // narrowed until every text fits the control the layout gives it, the layout staying as
  // designed.
  LOGFONTW wanted{};
  wanted.lfHeight = -Scaled(kFontPixels);
  wanted.lfWeight = FW_NORMAL;
  wanted.lfCharSet = DEFAULT_CHARSET;
  wanted.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  const std::wstring face = WideOfText(kFontName);
  face.copy(wanted.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  HFONT font = CreateFontIndirectW(&wanted);
  if (TextsFit(font)) return font;
  TEXTMETRICW metrics{};
  const HDC dc = GetDC(window_);
  const HGDIOBJ old = SelectObject(dc, font);
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  // From the face's own average width down to seven tenths of it.
  for (LONG width = metrics.tmAveCharWidth - 1; width * 10 >= metrics.tmAveCharWidth * 7; --width) {
    wanted.lfWidth = width;
    const HFONT narrower = CreateFontIndirectW(&wanted);
    DeleteObject(font);
    font = narrower;
    if (TextsFit(font)) break;
  }
  return font;
}

void TWinDatManager::CreateControls() {
  font_ = WindowFont();
  SendMessageW(window_, WM_SETFONT, WPARAM(font_), FALSE);
  const auto instance = HINSTANCE(GetWindowLongPtrW(window_, GWLP_HINSTANCE));

  // Created in tab order, which is the order Tab walks them in; the label, which Tab skips,
  // first.
  std::vector<const TControlPlace*> places;
  for (const TControlPlace& place : kLayout) places.push_back(&place);
  std::stable_sort(places.begin(), places.end(),
                   [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
  for (const TControlPlace* place : places) {
    const wchar_t* control_class = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    int id = CommandId(place->command);
    switch (place->kind) {
      case TControlKind::Label:
        control_class = L"STATIC";
        style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
        id = kLabelId;
        break;
      case TControlKind::List:
        control_class = L"LISTBOX";
        style |= WS_TABSTOP | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        ex_style = WS_EX_CLIENTEDGE;
        id = kListId;
        break;
      case TControlKind::Button:
        style |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
    }
    const HWND control = CreateWindowExW(ex_style, control_class, WideOfText(place->text).c_str(),
                                         style, Scaled(place->left), Scaled(place->top),
                                         Scaled(place->width), Scaled(place->height), window_,
                                         reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, WPARAM(font_), FALSE);
    if (place->kind == TControlKind::List) lbContents = control;
  }
  // After the font, which sets the rows' height anew.
  SendMessageW(lbContents, LB_SETITEMHEIGHT, 0, LPARAM(Scaled(kItemHeight)));
  SetWindowSubclass(lbContents, ListProc, 0, reinterpret_cast<DWORD_PTR>(this));
  SetFocus(lbContents);
}

void TWinDatManager::OpenWhenShown(std::string path) {
  start_file_ = std::move(path);
  PostMessageW(window_, kOpenAtStartMessage, 0, 0);
}

void TWinDatManager::SetRows(const std::vector<std::string>& rows) {
  SendMessageW(lbContents, WM_SETREDRAW, FALSE, 0);
  SendMessageW(lbContents, LB_RESETCONTENT, 0, 0);
  SendMessageW(lbContents, LB_INITSTORAGE, rows.size(), LPARAM(rows.size() * 64));
  // Rows hold single-byte text: level titles are drawn as Latin-1, each byte below 32 as its
  // visible symbol, so every row keeps to one line.
  for (const std::string& row : rows) {
    SendMessageW(lbContents, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(WideOfPath(ShownRow(row)).c_str()));
  }
  SendMessageW(lbContents, LB_SETTOPINDEX, 0, 0);
  SendMessageW(lbContents, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(lbContents, nullptr, TRUE);
}

TRowSelection TWinDatManager::SelectedRows() const {
  const LRESULT count = SendMessageW(lbContents, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return {};
  TRowSelection rows(static_cast<std::size_t>(count));
  const LRESULT got = SendMessageW(lbContents, LB_GETSELITEMS, WPARAM(count),
                                   reinterpret_cast<LPARAM>(rows.data()));
  rows.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TWinDatManager::SelectRows(const TRowSelection& rows) {
  SendMessageW(lbContents, LB_SETSEL, FALSE, -1);
  const int count = int(SendMessageW(lbContents, LB_GETCOUNT, 0, 0));
  for (const int row : rows) {
    if (row >= 0 && row < count) SendMessageW(lbContents, LB_SETSEL, TRUE, row);
  }
}

void TWinDatManager::ShowRow(int row) {
  SendMessageW(lbContents, LB_SETCARETINDEX, WPARAM(row), FALSE);
}

void TWinDatManager::Close() {
  DestroyWindow(window_);
}

LRESULT CALLBACK TWinDatManager::WindowProc(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<TWinDatManager*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TWinDatManager*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // No exception crosses the system's message loop: the commands catch their own, and what
  // the skin itself could meet (no memory for the rows) ends the message quietly.
  try {
    return self->Handle(message, wparam, lparam);
  } catch (...) {
    return 0;
  }
}

LRESULT TWinDatManager::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      // A menu entry (code 0) or a button's click.
      if (IsCommandId(id) && (code == 0 || code == BN_CLICKED)) {
        manager_.Run(CommandOf(id));
        return 0;
      }
      break;
    }
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wparam) == lbContents) {
        lbContentsContextPopup(lparam);
        return 0;
      }
      break;
    case WM_DROPFILES:
      FilesDropped(reinterpret_cast<HDROP>(wparam));
      return 0;
    case kOpenAtStartMessage:
      if (!start_file_.empty()) manager_.OpenAtStart(std::exchange(start_file_, {}));
      return 0;
    case WM_CLOSE:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void TWinDatManager::lbContentsContextPopup(LPARAM where) {
  POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  if (at.x == -1 && at.y == -1) {
    // The menu key: at the current row, or the list's corner when it has none.
    RECT row{};
    const LRESULT caret = SendMessageW(lbContents, LB_GETCARETINDEX, 0, 0);
    if (caret < 0 || SendMessageW(lbContents, LB_GETITEMRECT, WPARAM(caret),
                                  reinterpret_cast<LPARAM>(&row)) == LB_ERR) {
      row = RECT{};
    }
    at = POINT{row.left + Scaled(4), row.bottom};
    ClientToScreen(lbContents, &at);
  }
  // Only here do entries show whether they can act; the buttons and the menu bar are always
  // enabled.
  for (const TMenuEntry& entry : kPopupEntries) {
    if (entry.Separator()) continue;
    EnableMenuItem(PopupMenu1, UINT(CommandId(entry.command)),
                   MF_BYCOMMAND | (manager_.Enabled(entry.command) ? MF_ENABLED : MF_GRAYED));
  }
  TrackPopupMenu(PopupMenu1, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_,
                 nullptr);
}

void TWinDatManager::FilesDropped(HDROP drop) {
  std::vector<std::string> paths;
  std::wstring first;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    DragQueryFileW(drop, i, name.data(), length + 1);
    name.resize(length);
    if (i == 0) first = name;
    paths.push_back(PathOfWide(name));
  }
  POINT at{};
  DragQueryPoint(drop, &at);
  DragFinish(drop);
  if (paths.empty()) return;
  if (ChildWindowFromPoint(window_, at) == lbContents) {
    manager_.AddDropped(paths);
  } else if (EndsWithDat(first)) {
    manager_.OpenDropped(paths.front());
  }
}

LRESULT CALLBACK TWinDatManager::ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR, DWORD_PTR self) {
  try {
    return reinterpret_cast<TWinDatManager*>(self)->HandleList(message, wparam, lparam);
  } catch (...) {
    return DefSubclassProc(list, message, wparam, lparam);
  }
}

int TWinDatManager::GapAt(int y) const {
  const int top = int(SendMessageW(lbContents, LB_GETTOPINDEX, 0, 0));
  const int height = std::max(1, int(SendMessageW(lbContents, LB_GETITEMHEIGHT, 0, 0)));
  const int count = int(SendMessageW(lbContents, LB_GETCOUNT, 0, 0));
  return std::clamp(top + (y + height / 2) / height, 0, count);
}

void TWinDatManager::EndRowsDrag(bool drop) {
  const bool was_dragging = std::exchange(dragging_, false);
  pressed_ = false;
  const int gap = std::exchange(gap_, -1);
  if (GetCapture() == lbContents) ReleaseCapture();
  InvalidateRect(lbContents, nullptr, TRUE);
  if (drop && was_dragging && gap >= 0) manager_.lbContentsDragDrop(SelectedRows(), gap);
}

LRESULT TWinDatManager::HandleList(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      if (PickUpRows(wparam, lparam)) return 0;
      break;
    case WM_MOUSEMOVE:
      if (!pressed_) break;
      MoveRowsDrag(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_LBUTTONUP:
      if (!pressed_) break;
      if (dragging_) {
        EndRowsDrag(true);
      } else {
        // No drag after all: the press and the release are the list's click, which selects
        // that row alone.
        EndRowsDrag(false);
        DefSubclassProc(lbContents, WM_LBUTTONDOWN, press_keys_, press_at_);
        DefSubclassProc(lbContents, WM_LBUTTONUP, wparam, lparam);
      }
      return 0;
    case WM_KEYDOWN:
      if (pressed_ && wparam == VK_ESCAPE) {
        EndRowsDrag(false);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (pressed_ && reinterpret_cast<HWND>(lparam) != lbContents) EndRowsDrag(false);
      break;
    case WM_PAINT: {
      const LRESULT painted = DefSubclassProc(lbContents, message, wparam, lparam);
      if (dragging_ && gap_ >= 0) PaintDropLine();
      return painted;
    }
    default:
      break;
  }
  return DefSubclassProc(lbContents, message, wparam, lparam);
}

bool TWinDatManager::PickUpRows(WPARAM wparam, LPARAM lparam) {
  // Only a press without Shift or Ctrl on a selected row may pick the selection up; the
  // list sees the press only once it is clear that it is no drag.
  if ((wparam & (MK_SHIFT | MK_CONTROL)) != 0) return false;
  const LRESULT hit = SendMessageW(lbContents, LB_ITEMFROMPOINT, 0, lparam);
  if (HIWORD(hit) != 0) return false;
  if (SendMessageW(lbContents, LB_GETSEL, LOWORD(hit), 0) <= 0) return false;
  pressed_ = true;
  press_ = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  press_at_ = lparam;
  press_keys_ = wparam;
  SetFocus(lbContents);
  SetCapture(lbContents);
  return true;
}

void TWinDatManager::MoveRowsDrag(int x, int y) {
  if (!dragging_ && (std::abs(x - press_.x) >= GetSystemMetrics(SM_CXDRAG) ||
                     std::abs(y - press_.y) >= GetSystemMetrics(SM_CYDRAG))) {
    dragging_ = true;
  }
  if (!dragging_) return;
  const int gap = GapAt(y);
  if (gap != gap_) {
    gap_ = gap;
    InvalidateRect(lbContents, nullptr, TRUE);
  }
}

void TWinDatManager::PaintDropLine() const {
  const int top = int(SendMessageW(lbContents, LB_GETTOPINDEX, 0, 0));
  const int height = int(SendMessageW(lbContents, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(lbContents, &client);
  const int y = std::clamp((gap_ - top) * height, 0, int(client.bottom) - kDropLine);
  const HDC dc = GetDC(lbContents);
  RECT line{client.left, y - kDropLine / 2, client.right, y + kDropLine - kDropLine / 2};
  FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWTEXT));
  ReleaseDC(lbContents, dc);
}

}  // namespace dat
