// The floor of idle cost for bench/idle.sh: a window as large as the program's with one line
// of text that scrolls back and forth in a small box for ever, as smoothly as the display
// allows. Runs until it is killed.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window {\n"
                    "    width: 420; height: 860; visible: true; color: \"white\"\n"
                    "    Item {\n"
                    "        x: 130; y: 420; width: 160; height: 20\n"
                    "        clip: true\n"
                    "        Text {\n"
                    "            id: label\n"
                    "            text: \"Uma linha de texto longa demais para a sua caixa\"\n"
                    "            font.pixelSize: 13; font.bold: true\n"
                    "            SequentialAnimation on x {\n"
                    "                loops: Animation.Infinite\n"
                    "                NumberAnimation { to: 160 - label.implicitWidth; duration: 3000 }\n"
                    "                NumberAnimation { to: 0; duration: 3000 }\n"
                    "            }\n"
                    "        }\n"
                    "    }\n"
                    "}\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
