// Turns the manual's Markdown pages into one PDF: manual_pdf OUTPUT.pdf PAGE.md...
// The pages are joined in the order given; Qt's Markdown reader lays them out.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: manual_pdf OUTPUT.pdf PAGE.md...\n");
        return 2;
    }
    // A build step needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString markdown;
    for (int i = 2; i < argc; ++i) {
        QFile page(QString::fromLocal8Bit(argv[i]));
        if (!page.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "manual_pdf: cannot read %s\n", argv[i]);
            return 1;
        }
        markdown += QString::fromUtf8(page.readAll()) + "\n\n";
    }
    QTextDocument document;
    document.setMarkdown(markdown);
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString partial = output + ".part";
    {
        QPdfWriter writer(partial);
        writer.setTitle("ZARN/OLVE GUI User Manual");
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        document.print(&writer);
    }
    // The manual beside the programs is whole or absent, never half written.
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "manual_pdf: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
