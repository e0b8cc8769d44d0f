// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A mouse event sent to a widget as the pointer would give it: at a point of the widget, with
// the button that changed and the buttons held after it.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace dat::test_support {

inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

}  // namespace dat::test_support
