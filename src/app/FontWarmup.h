#pragma once

#include <QFont>
#include <QList>
#include <QTimer>

class QQuickItem;

// Makes the font faces that the home screen's first frame draws its texts with, and their
// letters' advances, ahead of the screen, on the interface thread while it waits for the
// interface's types. Each face (a font match and a FreeType face at its size) is made, and
// cached, on the thread that lays out the texts, and the screens would otherwise make them one
// by one as they are built. They are made one at a time, a millisecond apart: the engine's
// loader thread asks the interface thread now and then to set up a plugin, and must not wait
// long for it.
class FontWarmup
{
public:
    FontWarmup();

    // Starts making homeScreenFonts(); what is left when this object goes is made by the
    // screens, as without it.
    void start();
    bool finished() const { return m_next >= m_fonts.size(); }

    // The fonts of the top bar, the dashboard's sections and cards, and the navigation bar.
    static QList<QFont> homeScreenFonts();
    // The fonts of the visible texts under `item` that homeScreenFonts() leaves out.
    static QList<QFont> leftOut(const QQuickItem *item);

private:
    QList<QFont> m_fonts;
    qsizetype m_next = 0;
    QTimer m_timer;
};
