#pragma once
// What the output commands ask or tell the user: behind an interface, so that tests answer
// instead of a person.

#include <QString>

class QWidget;

namespace plova {

class OutputPrompts {
public:
    virtual ~OutputPrompts() = default;
    // The page could not be printed (`why`): whether to save it as a PDF file instead.
    virtual bool OfferPdf(QWidget* parent, const QString& why) = 0;
    // The file to save the PDF in, starting from `suggested`; empty when the user gave up.
    virtual QString PdfPath(QWidget* parent, const QString& suggested) = 0;
    // A failure the user must hear of.
    virtual void Tell(QWidget* parent, const QString& text) = 0;
    // "Save the page…": the file to write, its kind by its ending; empty when the user gave up.
    virtual QString SavePagePath(QWidget* parent, const QString& suggested) = 0;
};

// Message boxes with the exclamation icon and the system's save dialog.
class DialogPrompts final : public OutputPrompts {
public:
    bool OfferPdf(QWidget* parent, const QString& why) override;
    QString PdfPath(QWidget* parent, const QString& suggested) override;
    void Tell(QWidget* parent, const QString& text) override;
    QString SavePagePath(QWidget* parent, const QString& suggested) override;
};

// The title of the output commands' message boxes.
inline constexpr char kOutputTitle[] = "PLOVA";

} // namespace plova
