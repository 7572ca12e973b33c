// The pictures of the documentation: a window as the screen shows it, with
// the window manager's frame when one runs (under Xvfb with a window
// manager), else the window's own contents.
#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

inline QPixmap pictureOf(QWidget* window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen()) {
        const QRect frame = window->frameGeometry();
        return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    return window->grab();
}
