// Turns the manual's Markdown pages into one PDF: manual_pdf OUTPUT.pdf PAGE.md...
// The pages are joined in the order given; Qt's Markdown reader lays them out. Pictures are
// found beside the first page (their paths are relative to it) and shrunk to the page's width.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The width a picture may take on an A4 page within the margins, in the layout's pixels.
constexpr double kPictureWidth = 500;

// Shrinks every picture wider than the page to its width; false (and said) when one is missing,
// so that a manual with holes is never written.
bool fit_pictures(QTextDocument& document) {
    struct Placed {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Placed> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.push_back({it.fragment().position(), it.fragment().length(),
                                    it.fragment().charFormat().toImageFormat()});
    for (Placed& picture : pictures) {
        const QImage image =
            document.resource(QTextDocument::ImageResource, QUrl(picture.format.name())).value<QImage>();
        if (image.isNull()) {
            std::fprintf(stderr, "manual_pdf: cannot read the picture %s\n",
                         qPrintable(picture.format.name()));
            return false;
        }
        const double scale = std::min(1.0, kPictureWidth / image.width());
        // The printed copy of the document does not know where the pages came from.
        picture.format.setName(document.baseUrl().resolved(QUrl(picture.format.name())).toString());
        picture.format.setWidth(image.width() * scale);
        picture.format.setHeight(image.height() * scale);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return true;
}

}  // namespace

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
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath() + "/"));
    document.setMarkdown(markdown);
    if (!fit_pictures(document)) return 1;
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
