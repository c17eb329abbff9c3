/*
 * Works out the theme's colours at the moment they are read, from the state that AppStateNotifier
 * holds, so only the notifier's signal has to be passed on.
 */
#include "AppThemeData.h"

#include "AppRegistry.h"
#include "MyColors.h"
#include "providers/AppStateNotifier.h"

using namespace Qt::Literals::StringLiterals;

AppThemeData::AppThemeData(AppStateNotifier &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
    // Without this relay, QML bindings would keep the old theme's colours after a switch.
    connect(&m_state, &AppStateNotifier::changed, this, &AppThemeData::changed);
}

AppThemeData *AppThemeData::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::appThemeData);
}

bool AppThemeData::dark() const { return m_state.themeData() == AppTheme::Dark; }
QColor AppThemeData::primary() { return MyColors::primary(); }
QColor AppThemeData::pageBackground() const { return dark() ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white); }
// The fourth number is opacity out of 255: 222 gives black at about 87%.
QColor AppThemeData::foreground() const { return dark() ? QColor(Qt::white) : QColor(0, 0, 0, 222); }
QColor AppThemeData::dialogTitle() const { return dark() ? QColor(Qt::white) : QColor(Qt::black); }
QColor AppThemeData::card() const { return dark() ? QColor(0x42, 0x42, 0x42) : QColor(Qt::white); }
QColor AppThemeData::bottomBar() const { return dark() ? QColor(0x1a, 0x1a, 0x1a) : QColor(Qt::white); }
QColor AppThemeData::divider() const { return dark() ? QColor(0x42, 0x42, 0x42) : QColor(0, 0, 0, 31); }
// Opacity again: 179 is about 70% white, 138 about 54% black.
QColor AppThemeData::secondaryText() const { return dark() ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 138); }
QString AppThemeData::workSans() { return u"Work Sans"_s; }
