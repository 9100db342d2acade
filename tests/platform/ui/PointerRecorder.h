/*
 * Turns pointer events into lines of text, so that a test can compare a whole sequence at once.
 * Each handler passes a short word to write, which puts the object's name in front and appends the
 * line to the vector the test has set. Several recorders may share that vector, and the lines then
 * stand in the order the events arrived.
 */
#pragma once
// A component that answers every pointer event and writes what it got into
// a shared log ("Name.down@x,y"), for tests of pointer routing.
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace gr::test {

class PointerRecorder : public Behaviour,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler,
                        public BeginDragHandler,
                        public DragHandler,
                        public EndDragHandler,
                        public ScrollHandler,
                        public PointerEnterHandler,
                        public PointerExitHandler {
public:
    // Not owned: the test keeps the vector alive for as long as events can arrive. While it is
    // null, events are answered but nothing is written.
    std::vector<std::string>* log = nullptr;
    bool withPositions = false;
    // Enter and exit are written only when asked for.
    bool withHover = false;

    void handlePointerDown(PointerEventData& e) override { write("down", e); }
    void handlePointerUp(PointerEventData& e) override { write("up", e); }
    void handlePointerClick(PointerEventData& e) override { write("click", e); }
    void handleBeginDrag(PointerEventData& e) override { write("beginDrag", e); }
    void handleDrag(PointerEventData& e) override { write("drag", e); }
    void handleEndDrag(PointerEventData& e) override { write("endDrag", e); }
    void handleScroll(PointerEventData& e) override { write("scroll", e); }
    // The component takes the event either way; the flag only decides whether it is written.
    void handlePointerEnter(PointerEventData& e) override {
        if (withHover) write("enter", e);
    }
    void handlePointerExit(PointerEventData& e) override {
        if (withHover) write("exit", e);
    }

private:
    void write(const char* what, const PointerEventData& e) {
        if (log == nullptr) return;
        std::ostringstream s;
        s << name() << "." << what;
        // Whole coordinates print without decimals, as in "@960,540", which the expected strings
        // rely on.
        if (withPositions) s << "@" << e.position.x << "," << e.position.y;
        log->push_back(s.str());
    }
};

}  // namespace gr::test
