// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

// The number in each ObjectVar is that variable's index in the array below: angleImage is 2 and
// stands third. A new variable therefore needs both the next number and the matching place in
// variables, and a reordering has to change the two together.
struct ImagesKami {
    static constexpr ObjectName name{"ImagesKami"};
    static constexpr ObjectVar<ImagesKami> Action{0, "Action"};
    static constexpr ObjectVar<ImagesKami> Verrouille{1, "Verrouille"};
    static constexpr ObjectVar<ImagesKami> angleImage{2, "angleImage"};
    static constexpr ObjectVar<ImagesKami> variables[] = {Action, Verrouille, angleImage};
};

using KamishibaiTypes = Types<ImagesKami>;

}  // namespace xol::obj

namespace xol::scenevar {

// The slot at 0 is what makes each imageChoisie number equal its index, so imageChoisie4 is at 4,
// and it puts nbreImagesChoisies at 7. Taking inutilisee0 out would move the array entries away
// from the numbers they were declared with.
struct Kamishibai {
    static constexpr std::string_view scene = scenes::kKamishibai;
    static constexpr SceneVar inutilisee0{0, "inutilisee0"};
    static constexpr SceneVar imageChoisie1{1, "imageChoisie1"};
    static constexpr SceneVar imageChoisie2{2, "imageChoisie2"};
    static constexpr SceneVar imageChoisie3{3, "imageChoisie3"};
    static constexpr SceneVar imageChoisie4{4, "imageChoisie4"};
    static constexpr SceneVar imageChoisie5{5, "imageChoisie5"};
    static constexpr SceneVar imageChoisie6{6, "imageChoisie6"};
    static constexpr SceneVar nbreImagesChoisies{7, "nbreImagesChoisies"};
    static constexpr SceneVar variables[] = {inutilisee0,   imageChoisie1, imageChoisie2, imageChoisie3,
                                             imageChoisie4, imageChoisie5, imageChoisie6, nbreImagesChoisies};
};

}  // namespace xol::scenevar
