// The documents' names the room cards use lead to their own rows.
#include <gtest/gtest.h>

#include <string_view>

#include "sheets/documents/documents.h"

namespace xol::documents {
namespace {

TEST(DocumentNames, EachNameIsItsOwnRow) {
    struct Named {
        const Document& document;
        std::string_view flag;
    };
    const Named named[] = {{kAeuDeuxEnfants, "AeuDeuxEnfants"}, {kAmanDeLaPerfidie, "AmanDeLaPerfidie"},
                           {kDeborah, "Deborah"},               {kEtymologie, "Etymologie"},
                           {kKamishibai, "Kamishibai"},         {kPremiereTragedie, "PremiereTragedie"},
                           {kWikipedia, "Wikipedia"}};
    for (const Named& n : named) EXPECT_EQ(std::string_view(n.document.flag), n.flag);
}

}  // namespace
}  // namespace xol::documents
