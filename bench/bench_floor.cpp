// The floor of start-up on this machine: a minimal Material window with a lazy list of
// 10,000 rows, quitting at its first frame. bench/startup.sh measures it beside the program.
// The rows are the Material list row (ItemDelegate); with the argument "text" they are bare
// Text items, a lighter window that the script reports for comparison.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const bool textRows = argc > 1 && std::strcmp(argv[1], "text") == 0;
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    const QByteArray delegate = textRows
        ? "Text { required property int index; height: 48; text: \"Row \" + index }"
        : "ItemDelegate { required property int index; width: ListView.view.width; text: \"Row \" + index }";
    engine.loadData("import QtQuick\n"
                    "import QtQuick.Controls\n"
                    "ApplicationWindow {\n"
                    "    width: 420; height: 860; visible: true\n"
                    "    ListView {\n"
                    "        anchors.fill: parent\n"
                    "        model: 10000\n"
                    "        delegate: " + delegate + "\n"
                    "    }\n"
                    "}\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    // The moment the first frame is on screen, taken on the render thread right after its swap.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    std::atomic_bool reported = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&app, &reported] {
            if (reported.exchange(true))
                return;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first frame shown at %lld us\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return app.exec();
}
