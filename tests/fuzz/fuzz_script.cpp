// The script parser: any text is a script or a ScriptError naming what is
// wrong; nothing else comes out of it.
#include "FuzzSupport.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const gr::Script script = gr::Script::parse(gr::fuzz::text(data, size), "fuzz.json");
        // What the player relies on: sound entries in time order.
        double previous = 0;
        for (const gr::ScriptEvent& event : script.events()) {
            if (!(event.t >= previous)) __builtin_trap();
            previous = event.t;
        }
    } catch (const gr::ScriptError&) {
    }
    return 0;
}
