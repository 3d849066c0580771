#pragma once

// Print mode on the private server's CUPS queues: the system's printers as the program uses them,
// with helpers that draw a test figure and measure the printed pages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>

#include "CupsServer.h"
#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/Pictures.h"
#include "platform/printer/PrinterSystem.h"
#include "print/PrintMode.h"

// Raster pixels a point, and a picture pixel.
inline constexpr double kPx = cups::kRasterDpi / 72.0;
inline constexpr int kRadius = 150;  // of the test circle, in picture pixels
inline constexpr double kLineWidth = 3;

class CupsPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = cups::Connect(); }

    void SetUp() override
    {
        cups::RequireServer(server);
        if (IsSkipped() || HasFatalFailure()) return;
        if (!DrawingBitmap) CreatePictures();
        print::UsePrinter(std::make_unique<platform::Printer>(platform::MakeSystemPrintDevice()));
        print::InstallPrintMode();
        DrawState.PrintMode = false;
        DrawState.DrawSpeed = 1000000;
        DrawState.SegmentCount = 0;
        DrawState.GradMode = 0;
        DrawState.PenColor1 = kBlack;
        DrawState.LineWidth = kLineWidth;
        ASSERT_TRUE(cups::WaitUntilPrinted());
        for (const cups::Queue* queue :
             {&server.plain, &server.margins, &server.spare, &server.dpi600})
            before[queue] = cups::PrintedFiles(*queue);
    }

    // The files the queue has printed since the test began.
    QStringList NewFiles(const cups::Queue& queue)
    {
        EXPECT_TRUE(cups::WaitUntilPrinted()) << "the queues did not drain";
        QStringList files = cups::PrintedFiles(queue);
        for (const QString& file : before[&queue]) files.removeAll(file);
        return files;
    }

    // A circle drawn as the worker draws a run: the pen at the centre of a 50-tooth gear rolling
    // round a 100-tooth one, one orbit.
    static void DrawCircle()
    {
        DrawState.FixedTeeth = 100;
        DrawState.MovingTeeth = kRadius - 100;
        DrawState.PenDistance = 0;
        DrawState.GearStartAngle = 0.0;
        DrawState.PenStartAngle = 0.0;
        DrawState.DrawLimit = TurnsToRadians(1);
        DrawState.StepSize = ComputeStepSize();
        DrawState.TurnAngle = 0.0;
        UpdatePositions();
        for (bool last = false; !last;) {
            DrawState.PrevPenX = static_cast<double>(DrawState.PenX);
            DrawState.PrevPenY = static_cast<double>(DrawState.PenY);
            DrawState.TurnAngle = DrawState.TurnAngle + DrawState.StepSize;
            last = DrawState.TurnAngle >= DrawState.DrawLimit;
            if (last) DrawState.TurnAngle = static_cast<double>(DrawState.DrawLimit);
            UpdatePositions();
            DrawSegment();
        }
    }

    // A line from the centre 100 pixels up the picture.
    static void DrawMarker()
    {
        DrawState.PrevPenX = 0.0;
        DrawState.PrevPenY = 0.0;
        DrawState.PenX = 0.0;
        DrawState.PenY = -100.0;
        DrawSegment();
    }

    // The circle is there, centred on the printable area, one point a picture pixel, its pen
    // kLineWidth points wide; the marker goes up from the centre.
    static void ExpectCircleAndMarker(const QString& pdf, QPointF centre)
    {
        const QImage page = cups::Rasterise(pdf);
        ASSERT_FALSE(page.isNull()) << pdf.toStdString();
        const QRect ink = cups::InkBox(page);
        const double outer = 2 * (kRadius + kLineWidth / 2) * kPx;
        EXPECT_NEAR(ink.width(), outer, 2.0);
        EXPECT_NEAR(ink.height(), outer, 2.0);
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, centre.x(), 1.5);
        EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, centre.y(), 1.5);
        const int cy = static_cast<int>(centre.y());
        const int cx = static_cast<int>(centre.x());
        EXPECT_NEAR(cups::InkRun(page, {ink.right(), cy}, {-1, 0}), kLineWidth * kPx, 1.0);
        EXPECT_NEAR(cups::InkRun(page, {ink.left(), cy}, {1, 0}), kLineWidth * kPx, 1.0);
        EXPECT_TRUE(cups::Inked(page, cx, cy - static_cast<int>(50 * kPx)));
        EXPECT_FALSE(cups::Inked(page, cx, cy + static_cast<int>(50 * kPx)));
    }

    // The queue printed one page since the test began, with the circle and the marker on it.
    void ExpectOnePageWithCircleAndMarker(const cups::Queue& queue, const char* why = "")
    {
        const QStringList files = NewFiles(queue);
        ASSERT_EQ(files.size(), 1) << why;
        ExpectCircleAndMarker(files[0], cups::PrintableCentre(queue));
    }

    // `call` throws the printer error that carries `message`.
    template <class Call>
    static void ExpectFailure(Call call, const char* message)
    {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const platform::PrinterError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }

    // Answers the next set-up dialog: `choose` works on it, then OK or Cancel. Records the OK
    // button's caption.
    void AnswerSetupDialog(const std::function<void(QPrintDialog*)>& choose, bool confirm)
    {
        QTimer::singleShot(0, [this, choose, confirm] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            okCaption = ok->text();
            choose(dialog);
            if (confirm)
                ok->click();
            else
                dialog->reject();
        });
    }

    static std::function<void(QPrintDialog*)> Select(const QString& printer)
    {
        return [printer](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>("printers");
            ASSERT_NE(printers, nullptr);
            const int index = printers->findText(printer);
            ASSERT_GE(index, 0) << printer.toStdString();
            printers->setCurrentIndex(index);
        };
    }

    // The page centre print mode takes for a queue, from the printable area of its A4 page.
    static void ExpectPageCentreOf(const cups::Queue& queue)
    {
        const double scale = DrawState.PrintScale;
        EXPECT_NEAR(DrawState.PageCenterX, (595 - queue.left - queue.right) / 2 * scale, 1.0);
        EXPECT_NEAR(DrawState.PageCenterY, (842 - queue.top - queue.bottom) / 2 * scale, 1.0);
    }

    static inline cups::Server server;
    std::map<const cups::Queue*, QStringList> before;
    QString okCaption;
};
