// Renders a program icon (an SVG file) into the PNG sizes of the desktop's icon theme:
// render_icon <icon.svg> <output folder> <name> writes <output folder>/<N>x<N>/<name>.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exit code 2 means a wrong number of arguments, 1 an unreadable SVG or a folder or picture that
// could not be written, 0 that every size was saved.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <icon.svg> <output folder> <name>\n", argv[0]);
        return 2;
    }
    // Must come before the QGuiApplication, whose constructor loads the platform plugin; offscreen
    // lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG picture\n", argv[1]);
        return 1;
    }
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        // One arg() call replaces both %1 marks, so size 16 gives "/16x16".
        const QString folder = QString::fromLocal8Bit(argv[2]) + QString("/%1x%1").arg(size);
        if (!QDir().mkpath(folder)) return 1;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // Painting is finished explicitly so that the image is complete and no longer in use when
        // it is saved.
        painter.end();
        const QString path = folder + "/" + QString::fromLocal8Bit(argv[3]) + ".png";
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
