#pragma once
// "Save the page…": the page written to a file of the kind its name ends in, the same files
// `plova render` writes (the kinds are render's table): PNG the screen picture, PDF and SVG the
// printer drawing, WMF and EMF the metafile drawing. With a rectangle on the page, the file holds
// only that part, as `--select` gives it.

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/app_state.h"
#include "app/twips.h"
#include "render/driver.h"
#include "render/output_kind.h"

namespace plova {

using SaveKind = OutputKind;

// By the file name's ending, in any case; nullopt for an ending we do not write.
std::optional<SaveKind> SaveKindOf(const QString& path);
// The save dialog's filters, PDF first; each names its ending as "(*.ext)".
QStringList SaveFilters();
// The ending a filter names ("pdf" for "PDF (*.pdf)").
QString FilterExtension(const QString& filter);

struct PageToSave {
    SlotSet slotFiles;     // the slot boxes, read again for the printer and metafile drawings
    QImage screen;         // the screen picture without the selection outline
    SelectionBand band;    // the rectangle on the page, if any
    ScreenTwips twips;     // the screen the page was drawn for
    bool fitsSheet = true; // the drawing stays above 279 mm (a PDF is printing on paper)
    PlovaState* records = nullptr; // the run's records, which the save's pass draws on
};

// Writes the file whole or leaves what was there; false with a one-line reason.
bool SavePage(const QString& path, SaveKind kind, const PageToSave& page, QString& error);

} // namespace plova
