/*
 * Draws an XY line series on its plot. Draw maps each point through the series' chosen axes to
 * pixels, strokes the connecting segments in runs, and then stamps a mark on each point that falls
 * inside the field. visibleRange narrows the indices to those that can show when x is sorted, and
 * drawPoint renders one mark from the point attributes' sizes. fCanvas is the shared drawing
 * target. Draw and QuickAddXY take the plot's current canvas, while DrawLegendMarker swaps in the
 * legend's canvas and restores the old one afterwards. QuickAddXY stores a point and paints only
 * the new segment and mark over the existing picture.
 */
#include <algorithm>
#include <cmath>

#include "plot/axis.h"
#include "plot/data_series.h"

namespace vx {
namespace {

// Pixel coordinates beyond ±16000 on either axis count as far away; Draw drops a segment only when
// both of its ends are this far out.
bool farAway(int x, int y) { return x < -16000 || x > 16000 || y < -16000 || y > 16000; }

}  // namespace

Tsp_XYLine::Tsp_XYLine() {
    // The lambda captures this, so the destructor clears it before the series' members are torn
    // down.
    fPA.fOnChange = [this](Tsp_PointAttr* sender) { AttrChanged(sender); };
}

Tsp_XYLine::~Tsp_XYLine() { fPA.fOnChange = nullptr; }

void Tsp_XYLine::AttrChanged(void* sender) { Tsp_XYDataSeries::AttrChanged(sender); }

void Tsp_XYLine::drawPoint(int x, int y) {
    Canvas& c = *fCanvas;
    // Going by the rectangle built below, h and v reach left and up while hh and vv reach right
    // and down. The diamond and triangles use only h and v, so they come out symmetric.
    const int h = fPA.eHSize(), hh = fPA.oHSize(), v = fPA.eVSize(), vv = fPA.oVSize();
    switch (fPA.Kind()) {
        case ptRectangle:
        // Draw never reaches this for ptCustom. DrawLegendMarker does when no OnDrawCustomPoint
        // handler is set, so the legend then shows a rectangle.
        case ptCustom: c.rectangle({x - h, y - v, x + hh, y + vv}); break;
        case ptEllipse: c.ellipse({x - h, y - v, x + hh, y + vv}); break;
        case ptDiamond: {
            const TPoint p[] = {{x, y - v}, {x + h, y}, {x, y + v}, {x - h, y}};
            c.polygon(p);
            break;
        }
        case ptCross:
            c.moveTo(x - h, y);
            c.lineTo(x + hh, y);
            c.moveTo(x, y - v);
            c.lineTo(x, y + vv);
            break;
        case ptTriangle: {
            const TPoint p[] = {{x, y - v}, {x + h, y + v}, {x - h, y + v}};
            c.polygon(p);
            break;
        }
        case ptDownTriangle: {
            const TPoint p[] = {{x - h, y - v}, {x + h, y - v}, {x, y + v}};
            c.polygon(p);
            break;
        }
    }
}

// With x values that never decrease, only the points from one before the
// horizontal range to one after it can show; a margin of a line width in
// pixels keeps thick segments that end just outside the range.
std::pair<int, int> Tsp_XYLine::visibleRange(const Tsp_Axis& xAxis) const {
    // With unsorted x or fewer than 3 points, every index is drawn. Draw has already returned when
    // fPN is 0.
    if (!fSorted || fPN < 3) return {0, fPN - 1};
    // The pixel allowance is line width, plus the mark's half-width (at least 1), plus 2. Dividing
    // it by |SM| gives the margin added to both ends of the axis range. Example: width 2 and HSize
    // 3 give 7; with |SM| of 7 the margin is 1.
    const double margin = (fLineAttr.Width() + std::max(fPA.HSize(), 1) + 2) / std::fabs(xAxis.SM());
    const double lo = xAxis.Min() - margin;
    const double hi = xAxis.Max() + margin;
    // First index whose x reaches `bound` (or passes it, with `after`).
    auto search = [this](double bound, bool after) {
        int at = 0, count = fPN;
        while (count > 0) {
            const int step = count / 2;
            const double x = GetX(at + step);
            if (after ? x <= bound : x < bound) {
                at += step + 1;
                count -= step + 1;
            } else {
                count = step;
            }
        }
        return at;
    };
    const int first = search(lo, false);
    const int last = search(hi, true);
    // Example: x = {0,1,2,3,4}, lo 1.5 and hi 3 give first 2 and last 4, so the range is {1,4}.
    // Stepping back one keeps the segment that enters the range, and last already is the point
    // after it. A last of fPN is clamped to fPN-1.
    return {std::max(0, first - 1), std::min(fPN - 1, last)};
}

void Tsp_XYLine::Draw() {
    if (fPN < 1 || !fPlot) return;
    // Marks hidden and no line possible (hidden, or only one point): nothing shows.
    if (!fPA.Visible() && (!fLineAttr.Visible() || fPN == 1)) return;
    // The plot only has a canvas during its paint, so outside one Draw does nothing.
    fCanvas = fPlot->DCanvas();
    if (!fCanvas) return;
    Tsp_Axis& xa = fWXA == dsxTop ? fPlot->TopAxis() : fPlot->BottomAxis();
    Tsp_Axis& ya = fWYA == dsyRight ? fPlot->RightAxis() : fPlot->LeftAxis();
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    GetXMin(xmin), GetXMax(xmax), GetYMin(ymin), GetYMax(ymax);
    // The bounds' return values are not checked. Any series whose data box lies wholly outside the
    // axes' ranges is skipped.
    if (xmin > xa.Max() || xmax < xa.Min() || ymin > ya.Max() || ymax < ya.Min()) return;

    const auto [from, to] = visibleRange(xa);
    if (fPN > 1 && fLineAttr.Visible() && fLineAttr.Style() != TPenStyle::psClear) {
        fLineAttr.SetPenAttr(*fCanvas);
        fCanvas->setBrush({fCanvas->brush().color, TBrushStyle::bsClear});
        // Runs of drawable segments go to the canvas together; a segment
        // with both ends far outside the surface, or a gap in the source,
        // breaks the run.
        std::vector<TPoint>& run = fRun;
        // fRun is a member so clear() keeps its capacity from one draw to the next.
        run.clear();
        TPoint prev{xa.V2P(GetX(from)), ya.V2P(GetY(from))};
        for (int i = from + 1; i <= to; ++i) {
            const TPoint p{xa.V2P(GetX(i)), ya.V2P(GetY(i))};
            // At a source gap the pending run is flushed and the segment into point i is not
            // drawn.
            if (StartsRun(i)) {
                if (!run.empty()) fCanvas->segments(run);
                run.clear();
            } else if (!(farAway(prev.x, prev.y) && farAway(p.x, p.y))) {
                // A new run begins with the segment's start point.
                if (run.empty()) run.push_back(prev);
                run.push_back(p);
            } else if (!run.empty()) {
                fCanvas->segments(run);
                run.clear();
            }
            prev = p;
        }
        if (!run.empty()) fCanvas->segments(run);
    }
    if (fPA.Visible()) {
        fCanvas->setPen({fPA.BorderColor(), TPenStyle::psSolid, fPA.BorderWidth(), TPenMode::pmCopy});
        fCanvas->setBrush({fPA.Color(), fPA.BrushStyle()});
        const TRect field = fPlot->FieldRect();
        for (int i = from; i <= to; ++i) {
            const TPoint p{xa.V2P(GetX(i)), ya.V2P(GetY(i))};
            // Draw sets no clip, so marks are limited to points whose pixel lies inside the field
            // rectangle.
            if (!field.contains(p)) continue;
            if (fPA.Kind() != ptCustom)
                drawPoint(p.x, p.y);
            else if (OnDrawCustomPoint)
                OnDrawCustomPoint(this, GetX(i), GetY(i), p.x, p.y);
        }
    }
}

void Tsp_XYLine::DrawLegendMarker(Canvas& canvas, const TRect& rect) {
    if (!fLineAttr.Visible() && !fPA.Visible()) return;
    // fDLM stays true only while the legend marker is being drawn.
    fDLM = true;
    // drawPoint draws on fCanvas, so the legend canvas stands in for it here and the saved one
    // returns at the end.
    Canvas* saved = fCanvas;
    fCanvas = &canvas;
    // The legend canvas's pen and brush are saved and put back, so the caller sees them unchanged.
    const TPenAttr pen = canvas.pen();
    const TBrushAttr brush = canvas.brush();
    const int cy = (rect.top + rect.bottom) / 2;
    if (fLineAttr.Visible()) {
        fLineAttr.SetPenAttr(canvas);
        canvas.setBrush({brush.color, TBrushStyle::bsClear});
        canvas.moveTo(rect.left + 1, cy);
        canvas.lineTo(rect.right, cy);
    }
    if (fPA.Visible()) {
        canvas.setPen({fPA.BorderColor(), TPenStyle::psSolid, fPA.BorderWidth(), TPenMode::pmCopy});
        canvas.setBrush({fPA.Color(), fPA.BrushStyle()});
        const int cx = (rect.left + rect.right) / 2;
        // The handler gets 0,0 as data values and the rectangle's centre as the pixel.
        if (fPA.Kind() == ptCustom && OnDrawCustomPoint)
            OnDrawCustomPoint(this, 0, 0, cx, cy);
        else
            drawPoint(cx, cy);
    }
    canvas.setPen(pen);
    canvas.setBrush(brush);
    fCanvas = saved;
    fDLM = false;
}

void Tsp_XYLine::QuickAddXY(double aX, double aY) {
    // Storing first makes fPN include the new point, so index fPN-2 is the previous one.
    storePoint(aX, aY);
    if (!CanNotify() || !fActive) return;
    // Drawing goes straight onto the current canvas, so the buffered picture no longer matches and
    // must be redrawn on the next buffered paint.
    fPlot->InvalidateBuffer();
    Canvas* canvas = fPlot->DCanvas();
    if (!canvas) {
        // No surface outside a paint: the point shows with the next one.
        fPlot->InvalidateField();
        return;
    }
    fCanvas = canvas;
    const TRect field = fPlot->FieldRect();
    // Clipping keeps the parts of the new segment and mark that lie outside the field from being
    // drawn.
    canvas->setClipRect(field);
    Tsp_Axis& xa = fWXA == dsxTop ? fPlot->TopAxis() : fPlot->BottomAxis();
    Tsp_Axis& ya = fWYA == dsyRight ? fPlot->RightAxis() : fPlot->LeftAxis();
    const TPoint p{xa.V2P(aX), ya.V2P(aY)};
    if (fLineAttr.Visible() && fPN >= 2) {
        const TPoint prev{xa.V2P(GetX(fPN - 2)), ya.V2P(GetY(fPN - 2))};
        // The segment is drawn when either end lies inside the field; the clip trims the rest.
        if (field.contains(prev) || field.contains(p)) {
            fLineAttr.SetPenAttr(*canvas);
            const TPoint segment[] = {prev, p};
            canvas->polyline(segment);
        }
    }
    if (fPA.Visible() && field.contains(p)) {
        canvas->setPen({fPA.BorderColor(), TPenStyle::psSolid, fPA.BorderWidth(), TPenMode::pmCopy});
        canvas->setBrush({fPA.Color(), fPA.BrushStyle()});
        drawPoint(p.x, p.y);
    }
}

}  // namespace vx
