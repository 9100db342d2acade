#pragma once
// Sorting layers: named bands drawn back to front ("Background" behind
// "Default" behind "Foreground" behind "UI"). A renderer's sorting layer
// comes first in the draw order, its sorting order second.
//
// A SortingLayer value names one layer by a stable id; the rank (`value()`)
// is the layer's place in the current back-to-front list.
#include <string>
#include <string_view>
#include <vector>

namespace gr {

class SortingLayer {
public:
    // The "Default" layer.
    constexpr SortingLayer() = default;
    // The named layer; an unknown name is an ArgumentError.
    explicit SortingLayer(std::string_view name);

    int id() const { return id_; }
    const std::string& name() const;
    // The layer's place from the back; higher draws on top.
    int value() const;
    bool operator==(const SortingLayer&) const = default;

    // Sets the layers, back to front. The list must hold "Default" and no
    // name twice (else an ArgumentError); a name keeps its id across calls.
    static void define(const std::vector<std::string>& backToFront);
    static std::vector<std::string> layers();
    // The id of a layer name, or -1 when there is none.
    static int NameToID(std::string_view name);
    static const std::string& IDToName(int id);
    static int GetLayerValueFromID(int id);

private:
    int id_ = 0;
};

}  // namespace gr
