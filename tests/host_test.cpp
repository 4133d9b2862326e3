// The host's rules that every scene relies on.
#include "fixture.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "frame/events.h"
#include "frame/verbs.h"
#include "host/text.h"

using xol::Event;

namespace xoltest {
namespace {

class HostTest : public GameTest {};

TEST_F(HostTest, TimersStartAtTheirFirstUseAndAdvanceFromTheNextFrame) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) {
        EXPECT_FALSE(TimerElapsedTime(*ctx.scene, 0.0001, "t"));
        PauseTimer(*ctx.scene, "p");
    });
    for (int frame = 1; frame <= 13; ++frame)
        game->step([&](RuntimeContext& ctx) {
            // 0.2 s is 12.8 frames of 1/64 s: the 13th later frame reaches it.
            EXPECT_EQ(TimerElapsedTime(*ctx.scene, 0.2, "t"), frame == 13) << frame;
            EXPECT_FALSE(TimerElapsedTime(*ctx.scene, 0.0001, "p"));
        });
    enter("Pieces1");  // a new visit has new timers
    game->step([](RuntimeContext& ctx) { EXPECT_FALSE(TimerElapsedTime(*ctx.scene, 0.01, "t")); });
}

// The timers a frame's events name after reading the left button down, each
// once in the order first named: every timer service counts, a timer named
// before the button was read does not, nor any in a frame that read it up or
// never read it; each frame starts with none.
TEST_F(HostTest, AFrameKeepsTheTimersNamedAfterTheButtonWasReadDown) {
    enter("Pieces1");
    using Names = std::vector<std::string>;
    auto frame = [&](bool down, const std::function<void(RuntimeScene&)>& events) {
        game->setButton(down);
        game->step([&](RuntimeContext& ctx) { events(*ctx.scene); });
        game->setButton(false);
        return game->timersAfterPress();
    };
    auto rule = [](RuntimeScene& s) {
        TimerElapsedTime(s, 1, "before");
        if (!MouseButtonPressed(s, "Left")) return;
        TimerElapsedTime(s, 1, "tested");
        ResetTimer(s, "reset");
        PauseTimer(s, "paused");
        UnPauseTimer(s, "resumed");
        TimerPaused(s, "asked");
        ResetTimer(s, "tested");
    };
    EXPECT_EQ(frame(true, rule), (Names{"tested", "reset", "paused", "resumed", "asked"}));
    EXPECT_EQ(frame(false, rule), Names{});
    EXPECT_EQ(frame(true, [](RuntimeScene& s) { ResetTimer(s, "unread"); }), Names{});
    EXPECT_EQ(frame(true,
                    [](RuntimeScene& s) {
                        MouseButtonPressed(s, "Right");
                        ResetTimer(s, "right");
                    }),
              Names{});
    EXPECT_EQ(frame(true, [](RuntimeScene&) {}), Names{});
}

// A new timer starts at 0 µs, a first one and one of a visit's spare ones
// alike: a 1 µs bound is not reached at its first use, and at 3 frames a
// second a 1 s timer fires at the 4th later frame (3 frames are 999,999 µs).
TEST_F(HostTest, ANewTimerStartsAtZero) {
    game->setFrameMicros(333333);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        enter("Pieces1");
        game->step([](RuntimeContext& ctx) {
            EXPECT_FALSE(TimerElapsedTime(*ctx.scene, 0.000001, "first"));
            EXPECT_FALSE(TimerElapsedTime(*ctx.scene, 1, "second"));
        });
        for (int frame = 1; frame <= 4; ++frame)
            game->step([&](RuntimeContext& ctx) {
                EXPECT_EQ(TimerElapsedTime(*ctx.scene, 1, "second"), frame == 4) << frame;
            });
    }
}

TEST_F(HostTest, ADeletedInstanceLeavesFetchesButStaysReadableUntilTheFrameEnds) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) {
        Event e(ctx);
        RuntimeObject* zone = e.create("ZoneAction", 10, 20, "");
        var(zone, "Action") = 33;
        Event holder(ctx);
        xol::List& held = holder.objects("ZoneAction");
        zone->DeleteFromScene(*ctx.scene);
        EXPECT_TRUE(ctx.GetObjectsRawPointers("ZoneAction").empty());
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(num(held[0], "Action"), 33);
        held[0]->SetX(99);  // acts without effect
        EXPECT_EQ(held[0]->GetX(), 10);
        EXPECT_EQ(holder.count("ZoneAction"), 0);  // the picked count leaves it out
    });
    EXPECT_EQ(count("ZoneAction"), 0u);
}

// Instances freed at the end of a frame or of their scene's visit serve
// again: a later instance of the type must still read as a new one.
TEST_F(HostTest, AnInstanceMadeAfterOthersOfItsTypeWereFreedIsNew) {
    // A sprite with variables and a behaviour, a text, and a sprite of
    // several animations of several frames.
    struct Made {
        RuntimeSpriteObject* book;
        RuntimeTextObject* help;
        RuntimeSpriteObject* view;
    };
    auto make = [](RuntimeContext& ctx, double x, double y, const char* layer) {
        Event e(ctx);
        Made m{xol::sprite(e.create("bb03", x, y, layer)), xol::text(e.create("Help", x, y, layer)),
               xol::sprite(e.create("IndiceCache", x, y, layer))};
        EXPECT_TRUE(m.book && m.help && m.view);
        return m;
    };
    auto makeAndSpoil = [&](RuntimeContext& ctx) {
        const Made m = make(ctx, 10, 20, "Decor");
        if (!m.book || !m.help || !m.view) return;
        m.book->SetZOrder(7);
        m.book->GetVariables().Get(0u) = 5;
        m.book->GetVariables().Get("made later") = 3;
        m.book->ChangeScale(2, "=");
        m.book->SetOpacity(10);
        m.book->SetBlendMode(2);
        m.book->SetDirection(90);
        m.book->StopAnimation();
        m.book->AddForce(1, 2, 1);
        m.book->ActivateAutomatism("D\xe9pla\xe7" "able", false);
        m.help->SetString("changed");
        m.help->SetCharacterSize(40);
        m.help->SetOpacity(5);
        m.help->GetVariables().Get(0u) = 9;
        m.view->SetCurrentAnimation(5);
        m.view->SetSprite(1);
        m.view->StopAnimation();
        EXPECT_EQ(m.view->GetCurrentAnimation(), 5);
        EXPECT_EQ(m.view->GetSprite(), 1);
    };
    auto expectNew = [&](RuntimeContext& ctx) {
        const Made m = make(ctx, 1, 2, "");
        if (!m.book || !m.help || !m.view) return;
        EXPECT_EQ(m.book->GetX(), 1);
        EXPECT_EQ(m.book->GetY(), 2);
        EXPECT_EQ(m.book->GetLayer(), "");
        EXPECT_EQ(m.book->GetZOrder(), 0);
        EXPECT_EQ(m.book->GetVariables().Count(), 2u);
        EXPECT_EQ(m.book->GetVariables().Get(0u).GetValue(), 0);
        EXPECT_EQ(m.book->GetVariables().Get(1u).GetValue(), 101221);
        EXPECT_EQ(m.book->GetScaleX(), 1);
        EXPECT_EQ(m.book->GetOpacity(), 255);
        EXPECT_EQ(m.book->GetBlendMode(), 0);
        EXPECT_EQ(m.book->GetCurrentDirectionOrAngle(), 0);
        EXPECT_FALSE(m.book->AnimationStopped());
        EXPECT_TRUE(m.book->IsStopped());
        EXPECT_TRUE(m.book->AutomatismActivated("D\xe9pla\xe7" "able"));
        EXPECT_FALSE(m.book->IsDeleted());
        EXPECT_EQ(m.help->GetString(), "Aide - Help");
        EXPECT_EQ(m.help->GetCharacterSize(), 20);
        EXPECT_EQ(m.help->GetOpacity(), 255);
        EXPECT_EQ(m.help->GetVariables().Get(0u).GetValue(), 2);
        EXPECT_EQ(m.view->GetCurrentAnimation(), 0);
        EXPECT_EQ(m.view->GetSprite(), 0);
        EXPECT_FALSE(m.view->AnimationStopped());
    };
    enter("Pieces1");
    game->step([&](RuntimeContext& ctx) {
        makeAndSpoil(ctx);
        Event e(ctx);
        xol::deleteEveryInstance(e, "bb03");
        xol::deleteEveryInstance(e, "Help");
        xol::deleteEveryInstance(e, "IndiceCache");
    });
    game->step(expectNew);
    game->step(makeAndSpoil);
    enter("Pieces1");  // the visit's instances are freed with it
    game->step(expectNew);
    EXPECT_EQ(count("bb03"), 1u);
    EXPECT_EQ(count("Help"), 1u);
    EXPECT_EQ(count("IndiceCache"), 1u);
}

#ifdef XOL_CHECK_POOLS
// Only the game's own types, numbered when it starts, have a pool: a copy
// of one (another's pool) or a type never numbered stops the check build
// before it takes a slot.
TEST_F(HostTest, ACheckBuildStopsOnAnInstanceOfATypeTheGameDidNotNumber) {
    enter("Pieces1");
    const host::ObjectType* own = game->project().type(game->scene().def, "bb03");
    ASSERT_TRUE(own);
    host::ObjectType copy = *own;
    EXPECT_DEATH(game->make(copy, game->scene()), "object type bb03 is not one the game numbered .*its pool is another's");
    copy.pool = host::ObjectType::kNoPool;
    EXPECT_DEATH(game->make(copy, game->scene()), "object type bb03 is not one the game numbered .*it has no pool");
}
#endif

// More forces than an instance keeps in place all move it, and its type's
// next instance starts without them.
TEST_F(HostTest, ManyForcesMoveAnInstanceAndLeaveWithIt) {
    enter("Pieces1");
    RuntimeSpriteObject* book = nullptr;
    game->step([&](RuntimeContext& ctx) {
        Event e(ctx);
        book = xol::sprite(e.create("bb03", 100, 100, ""));
        ASSERT_NE(book, nullptr);
        for (int i = 0; i < 5; ++i) book->AddForce(64, 0, 1);  // 1 px a frame each, kept
        book->AddForce(0, 128, 0);                             // 2 px, this frame only
        book->AddForce(0, -64, 1);                             // -1 px a frame, kept
    });
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetX(), 105);
    EXPECT_EQ(book->GetY(), 101);
    game->step([](RuntimeContext&) {});
    EXPECT_EQ(book->GetX(), 110);
    EXPECT_EQ(book->GetY(), 100);
    game->step([&](RuntimeContext& ctx) {
        book->ClearForce();
        EXPECT_TRUE(book->IsStopped());
        Event e(ctx);
        xol::deleteEveryInstance(e, "bb03");
    });
    game->step([](RuntimeContext& ctx) {
        Event e(ctx);
        auto* again = xol::sprite(e.create("bb03", 0, 0, ""));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->IsStopped());
        again->AddForce(0, 64, 1);
    });
    game->step([](RuntimeContext&) {});
    const auto books = game->objects("bb03");
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0]->GetX(), 0);
    EXPECT_EQ(books[0]->GetY(), 2);
}

TEST_F(HostTest, SpritesRefuseMissingAnimationsAndFramesAndEveryKindClampsOpacity) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) {
        Event e(ctx);
        auto* arrow = xol::sprite(e.create("Direction", 0, 0, ""));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->GetCurrentAnimation(), 0);
        EXPECT_EQ(arrow->GetOpacity(), 255);
        EXPECT_EQ(arrow->GetScaleX(), 1);
        arrow->SetCurrentAnimation(2);
        arrow->SetCurrentAnimation(3);   // Direction has three animations
        arrow->SetCurrentAnimation(-1);
        EXPECT_EQ(arrow->GetCurrentAnimation(), 2);
        arrow->SetSprite(1);             // each has one frame
        EXPECT_EQ(arrow->GetSprite(), 0);
        arrow->SetOpacity(300);
        EXPECT_EQ(arrow->GetOpacity(), 255);
        arrow->SetOpacity(-20);
        EXPECT_EQ(arrow->GetOpacity(), 0);
    });
    // Every kind keeps its opacity within 0..255 and ignores NaN.
    game->step([](RuntimeContext& ctx) {
        Event e(ctx);
        auto clamps = [](auto* o) {
            ASSERT_NE(o, nullptr);
            struct Step {
                double set, shown;
            };
            for (const Step s : {Step{100, 100}, Step{300, 255}, Step{std::nan(""), 255}, Step{-20, 0},
                                 Step{12.5, 12.5}}) {
                o->SetOpacity(s.set);
                EXPECT_EQ(o->GetOpacity(), s.shown) << s.set;
            }
        };
        clamps(xol::sprite(e.create("Direction", 0, 0, "")));
        clamps(xol::text(e.create("Help", 0, 0, "")));
        clamps(xol::tiled(e.create("Nuages1", 0, 0, "")));
    });
}

// A change of animation starts the new one at its first frame; setting the
// animation the sprite shows keeps its frame.
TEST_F(HostTest, AChangeOfAnimationStartsAtItsFirstFrameAndTheSameAnimationKeepsIt) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) {
        auto* view = xol::sprite(Event(ctx).create("IndiceCache", 0, 0, ""));  // animations of several frames
        ASSERT_NE(view, nullptr);
        view->StopAnimation();
        view->SetCurrentAnimation(5);
        view->SetSprite(1);
        view->SetCurrentAnimation(5);
        EXPECT_EQ(view->GetCurrentAnimation(), 5);
        EXPECT_EQ(view->GetSprite(), 1);
        view->SetCurrentAnimation(4);
        EXPECT_EQ(view->GetCurrentAnimation(), 4);
        EXPECT_EQ(view->GetSprite(), 0);
    });
}

// A sprite placed by a scene's layout has the layout's opacity, or its
// type's where the layout gives none.
TEST(LayoutOpacity, ASpriteOfTheLayoutHasTheLayoutsOpacityOrItsTypes) {
    const fs::path data = copyOfData("layout-opacity");
    const fs::path work = freshDir("layout-opacity-work");
    host::Settings s = bare(work);
    s.dataDir = data.string();
    for (const double opacity : {255.0, 100.0}) {
        SCOPED_TRACE(opacity);
        if (opacity != 255)
            replaceIn(data / "scenes" / "Pieces1.json", R"("layer": "Decor"})", R"("layer": "Decor", "opacity": 100})");
        host::Game game(s);
        game.start("Pieces1");
        game.step();
        const RuntimeObjList& decor = game.objects("Decor");
        ASSERT_EQ(decor.size(), 1u);
        EXPECT_EQ(xol::sprite(decor[0])->GetOpacity(), opacity);
    }
    fs::remove_all(work);
    fs::remove_all(data);
}

// Creating from a group's map puts the new instance in the entry of its
// name, in a view of entries as in a map of its own (kept in name order); a
// name the map lacks creates nothing.
TEST_F(HostTest, CreatingFromAGroupAppendsToTheEntryOfItsName) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList zones, arrows;
        const ObjectListsMapEntry entries[] = {{"ZoneAction", &zones}, {"Direction", &arrows}};
        const ObjectListsMap view(entries, 2);
        const ObjectListsMap owned{{"ZoneAction", &zones}, {"Direction", &arrows}};
        struct Case {
            const char* name;
            bool made;
            std::size_t zones, arrows;  // in the lists after it
        };
        const Case cases[] = {
            {"ZoneAction", true, 1, 0}, {"Direction", true, 1, 1}, {"bb03", false, 1, 1}, {"Direction", true, 1, 2}};
        for (const ObjectListsMap* map : {&view, &owned}) {
            zones.clear();
            arrows.clear();
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                const std::size_t before = ctx.GetObjectsRawPointers(c.name).size();
                CreateObjectFromGroupOnScene(*ctx.scene, *map, c.name, 10, 20, "");
                EXPECT_EQ(ctx.GetObjectsRawPointers(c.name).size(), before + (c.made ? 1 : 0));
                EXPECT_EQ(zones.size(), c.zones);
                EXPECT_EQ(arrows.size(), c.arrows);
            }
            for (const RuntimeObject* o : zones) EXPECT_EQ(o->GetName(), "ZoneAction");
            for (const RuntimeObject* o : arrows) EXPECT_EQ(o->GetName(), "Direction");
        }
        // A view given an entry of its own keeps the entries it viewed.
        ObjectListsMap grown(entries, 2);
        RuntimeObjList books;
        grown["bb03"] = &books;
        zones.clear();
        arrows.clear();
        for (const char* name : {"ZoneAction", "Direction", "bb03"})
            CreateObjectFromGroupOnScene(*ctx.scene, grown, name, 10, 20, "");
        EXPECT_EQ(grown.size(), 3u);
        EXPECT_EQ(zones.size(), 1u);
        EXPECT_EQ(arrows.size(), 1u);
        EXPECT_EQ(books.size(), 1u);
    });
}

TEST_F(HostTest, InvertedCollisionKeepsWhatTouchesNothing) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) {
        Event make(ctx);
        make.create("ZoneAction", 0, 0, "");      // 50 x 50 boxes
        make.create("ZoneAction", 500, 500, "");
        make.create("Direction", 20, 20, "Interface");  // another layer still collides
        make.create("Direction", 300, 0, "");
        {
            Event e(ctx);
            EXPECT_TRUE(e.collide("ZoneAction", "Direction"));
            EXPECT_EQ(e.objects("ZoneAction").size(), 1u);
            EXPECT_EQ(e.objects("Direction").size(), 1u);
        }
        {
            Event e(ctx);
            EXPECT_TRUE(e.collide("ZoneAction", "Direction", true));
            ASSERT_EQ(e.objects("ZoneAction").size(), 1u);
            EXPECT_EQ(e.objects("ZoneAction")[0]->GetX(), 500);
            ASSERT_EQ(e.objects("Direction").size(), 1u);
            EXPECT_EQ(e.objects("Direction")[0]->GetX(), 300);
        }
        {
            Event e(ctx);
            EXPECT_FALSE(e.collide("NoSuchObject", "Direction", true));  // an empty first map
            EXPECT_TRUE(e.collide("ZoneAction", "NoSuchObject", true));
        }
        {
            Event e(ctx);  // boxes that only share an edge do not touch
            xol::List& zones = e.objects("ZoneAction");
            zones[1]->SetXY(70, 20);
            xol::List& arrows = e.objects("Direction");
            arrows.resize(1);
            e.pickAny("ZoneAction").keep([](RuntimeObject& o) { return o.GetX() == 70; });
            arrows[0]->SetXY(6, 20);  // 6 + 64 = 70
            EXPECT_FALSE(e.collide("ZoneAction", "Direction"));
        }
    });
}

TEST_F(HostTest, RandomStaysWithinItsBoundsAndFollowsTheSeed) {
    enter("Pieces1");
    std::vector<double> first;
    game->step([&](RuntimeContext&) {
        bool sawZero = false, sawMax = false;
        for (int i = 0; i < 2000; ++i) {
            double r = GDpriv::CommonInstructions::Random(5);
            ASSERT_TRUE(r >= 0 && r <= 5 && r == static_cast<int>(r));
            sawZero = sawZero || r == 0;
            sawMax = sawMax || r == 5;
            if (i < 10) first.push_back(r);
        }
        EXPECT_TRUE(sawZero && sawMax);
        EXPECT_EQ(GDpriv::CommonInstructions::Random(0), 0);
        for (double bound : {1e300, HUGE_VAL}) {
            double r = GDpriv::CommonInstructions::Random(bound);
            EXPECT_TRUE(r >= 0 && r <= 9007199254740992.0 && r == std::floor(r)) << r;
        }
    });
    game = std::make_unique<host::Game>(settings);
    enter("Pieces1");
    game->step([&](RuntimeContext&) {
        for (double r : first) EXPECT_EQ(GDpriv::CommonInstructions::Random(5), r);
    });
}

TEST_F(HostTest, AChangeToAnUnknownSceneIsReportedAndIgnored) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) { ChangeScene(*ctx.scene, "NoSuchScene"); });
    game->step();
    EXPECT_EQ(game->sceneName(), "Pieces1");
    EXPECT_TRUE(traced("unknown scene \"NoSuchScene\""));
    EXPECT_THROW(game->start("NoSuchScene"), std::invalid_argument);
}

// --- the trace ---

// A quoted text reads back unambiguously: " and \ are escaped, a line break
// is \n, other control bytes \xHH; Windows-1252 letters come out in UTF-8.
TEST(TraceQuoting, TextsAreEscapedSoThatEveryLineReadsBack) {
    struct Case {
        const char* cp1252;
        const char* quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain words", "\"plain words\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {"\\\"", "\"\\\\\\\"\""},
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there\r", "\"tab\\x09here\\x0d\""},
        {"\x01\x1f\x7f", "\"\\x01\\x1f\\x7f\""},
        {"\xe9t\xe9 \x80", "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac\""},
    };
    for (const Case& c : cases) {
        std::string out = "x ";
        host::appendQuoted(out, c.cp1252);
        EXPECT_EQ(out, std::string("x ") + c.quoted) << c.cp1252;
    }
    std::string nul = "a";
    nul += '\0';
    std::string out;
    host::appendQuoted(out, nul);
    EXPECT_EQ(out, "\"a\\x00\"");
}

// Each line names the scene it was recorded in, from the first line of a
// scene on: the title, the black scene its Start leads to, then the first room.
TEST_F(HostTest, EveryTraceLineNamesTheSceneRunningFromTheSceneChangeOn) {
    enter("S00-Titre");
    game->setMouse(400, 580);
    game->run(15);
    game->setMouse(675, 490);  // on Start
    game->run(40);
    click(675, 490);
    for (int i = 0; i < 60 && game->sceneName() != "Pieces1"; ++i) game->step();
    ASSERT_EQ(game->sceneName(), "Pieces1");
    game->step();
    struct Change {
        const char* line;    // the scene's first line
        const char* before;  // the scene of the line before it ("": none)
        const char* scene;
        const char* after;   // the line after it, in the same scene
    };
    const Change changes[] = {
        {"scene S00-Titre", "", "S00-Titre", "text Version \" - \\n\""},
        {"scene SceneNoire", "S00-Titre", "SceneNoire", nullptr},
        {"scene Pieces1", "SceneNoire", "Pieces1",
         "text Monologue \"Puisque la sortie est inaccessible, explorons les lieux\""},
    };
    const host::TraceWindow& lines = game->trace();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.line);
        std::size_t at = 0;
        while (at < lines.size() && lines[at].text != c.line) ++at;
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at].scene, c.scene);
        if (*c.before) {
            ASSERT_GT(at, 0u);
            EXPECT_EQ(lines[at - 1].scene, c.before);
        } else {
            EXPECT_EQ(at, 0u);
        }
        if (c.after) {
            ASSERT_LT(at + 1, lines.size());
            EXPECT_EQ(lines[at + 1].text, c.after);
            EXPECT_EQ(lines[at + 1].scene, c.scene);
        }
    }
}

TEST_F(HostTest, TracedTextsTitlesAndLaunchesAreEscaped) {
    enter("Pieces1");
    game->step([](RuntimeContext& ctx) {
        SetWindowTitle(*ctx.scene, "a \"b\" \\c");
        LaunchFile(*ctx.scene, "dir\\\"x\".txt");
        auto* t = dynamic_cast<RuntimeTextObject*>(ctx.scene->create("TableauTexte", 0, 0, "Interface"));
        ASSERT_NE(t, nullptr);
        t->SetString("line \"one\"\nline \\two");
    });
    EXPECT_TRUE(traced("window title \"a \\\"b\\\" \\\\c\""));
    EXPECT_TRUE(traced("launch \"dir\\\\\\\"x\\\".txt\""));
    EXPECT_TRUE(traced("text TableauTexte \"line \\\"one\\\"\\nline \\\\two\""));
}

// --- value files ---

TEST_F(HostTest, ValueFilesReadBackExactlyAndWriteOnlyWhenWritten) {
    enter("Pieces1");
    const double values[] = {0.1, -1e300, 4711, 1.0 / 3.0, 5e-324};
    game->step([&](RuntimeContext& ctx) {
        LoadFileInMemory(*ctx.scene, "Sauvegarde.cfg");
        WriteValueInFile("Sauvegarde.cfg", "Root/IdJoueur", 4711, *ctx.scene);
        for (int i = 0; i < 5; ++i)
            WriteValueInFile("Sauvegarde.cfg", "Root/IdJoueur/K" + std::to_string(i), values[i], *ctx.scene);
        WriteStringInFile("Sauvegarde.cfg", "Root/Nom", "\xe9t\xe9", *ctx.scene);
        UnloadFileFromMemory(*ctx.scene, "Sauvegarde.cfg");
    });
    EXPECT_TRUE(traced("save Sauvegarde.cfg: 7 keys"));
    auto stamp = fs::last_write_time(work / "Sauvegarde.cfg");
    std::string before;
    {
        std::ifstream in(work / "Sauvegarde.cfg");
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    game->step([&](RuntimeContext& ctx) {
        RuntimeScene& s = *ctx.scene;
        EXPECT_TRUE(GroupExists("Sauvegarde.cfg", "Root/IdJoueur", s));
        EXPECT_FALSE(GroupExists("Sauvegarde.cfg", "Root", s));  // holds no value itself
        EXPECT_FALSE(GroupExists("Sauvegarde.cfg", "Root/Missing", s));
        for (int i = 0; i < 5; ++i) {
            gd::Variable v;
            ReadValueFromFile("Sauvegarde.cfg", "Root/IdJoueur/K" + std::to_string(i), s, v);
            EXPECT_EQ(v.GetValue(), values[i]);
        }
        gd::Variable kept(12.0);
        ReadValueFromFile("Sauvegarde.cfg", "Root/IdJoueur/Missing", s, kept);
        EXPECT_EQ(kept.GetValue(), 12);
        gd::Variable name;
        ReadStringFromFile("Sauvegarde.cfg", "Root/Nom", s, name);
        EXPECT_EQ(name.GetString(), "\xe9t\xe9");
    });
    std::ifstream in(work / "Sauvegarde.cfg");
    std::string after(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(after, before);  // a read never rewrites the file
    EXPECT_EQ(fs::last_write_time(work / "Sauvegarde.cfg"), stamp);
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg.tmp"));
}

// A path of three names and more keeps each name whole, whatever path was
// written before it (one of a parent that is a prefix of another's too).
TEST_F(HostTest, AValuePathKeepsEveryNameWhole) {
    enter("Pieces1");
    const std::pair<const char*, double> writes[] = {
        {"teleport/rd/y", 1}, {"teleport/rdc/x", 2}, {"teleport/rdc/z", 3}, {"a/b", 4},
        {"teleport/rd/w", 5}, {"teleport/rx/u", 8},  {"teleport/r/v", 6}, {"a/bb/ccc/dddd", 7},
    };
    game->step([&](RuntimeContext& ctx) {
        for (const auto& [path, value] : writes) WriteValueInFile("Paths.cfg", path, value, *ctx.scene);
    });
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "a": {"b": {"@value": 4}, "bb": {"ccc": {"dddd": {"@value": 7}}}},
        "teleport": {"r": {"v": {"@value": 6}},
                     "rd": {"w": {"@value": 5}, "y": {"@value": 1}},
                     "rx": {"u": {"@value": 8}},
                     "rdc": {"x": {"@value": 2}, "z": {"@value": 3}}}})");
    const std::string saved = bytesOf(work / "Paths.cfg");
    EXPECT_EQ(nlohmann::json::parse(saved, nullptr, false), expected) << saved;
    game->step([&](RuntimeContext& ctx) {
        for (const auto& [path, value] : writes) {
            gd::Variable v;
            ReadValueFromFile("Paths.cfg", path, *ctx.scene, v);
            EXPECT_EQ(v.GetValue(), value) << path;
        }
        EXPECT_FALSE(GroupExists("Paths.cfg", "teleport/rd/x", *ctx.scene));
    });
}

// A game variable's path of three names and more, as an embedder or a
// script writes one, reaches the grandchild it names, each name whole: the
// events read it through the structure, and the same path reads it back.
TEST_F(HostTest, AGameVariablePathReachesTheGrandchildItNames) {
    enter("Pieces1");
    const std::pair<const char*, double> writes[] = {
        {"a/bc/d", 5}, {"a/b/d", 6}, {"a/bc/de", 7}, {"a/bcd/e/fg", 8},
    };
    for (const auto& [path, value] : writes) game->var(path) = value;
    game->step([](RuntimeContext& ctx) {
        gd::Variable& a = ctx.GetGameVariables().Get("a");
        std::vector<std::string> names = a.GetChildNames();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"b", "bc", "bcd"}));
        names = a.GetChild("bc").GetChildNames();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"d", "de"}));
        EXPECT_EQ(a.GetChild("bc").GetChild("d").GetValue(), 5);
        EXPECT_EQ(a.GetChild("b").GetChild("d").GetValue(), 6);
        EXPECT_EQ(a.GetChild("bc").GetChild("de").GetValue(), 7);
        EXPECT_EQ(a.GetChild("bcd").GetChild("e").GetChild("fg").GetValue(), 8);
    });
    for (const auto& [path, value] : writes) EXPECT_EQ(num(path), value) << path;
}

TEST_F(HostTest, MissingOrBrokenValueFilesReadAsEmpty) {
    enter("Pieces1");
    for (const char* content : {"", "not json", "{\"Root\": {\"IdJoueur\": {\"@value\": 12", "[1,2]",
                                "{\"Root\": {\"IdJoueur\": {\"@value\": \"12\"}}}", "{\"Root\": 5}"}) {
        SCOPED_TRACE(content);
        touch("Sauvegarde.cfg", content);
        game->step([](RuntimeContext& ctx) {
            EXPECT_FALSE(GroupExists("Sauvegarde.cfg", "Root/IdJoueur", *ctx.scene));
            gd::Variable v(3.0);
            ReadValueFromFile("Sauvegarde.cfg", "Root/IdJoueur", *ctx.scene, v);
            EXPECT_EQ(v.GetValue(), 3);
        });
        std::ifstream in(work / "Sauvegarde.cfg");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    }
    fs::remove(work / "Sauvegarde.cfg");
    game->step([](RuntimeContext& ctx) { EXPECT_FALSE(GroupExists("Sauvegarde.cfg", "Root/IdJoueur", *ctx.scene)); });
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
}

// --- project data ---

TEST(ProjectData, MalformedFilesNameTheFileThePlaceAndTheFault) {
    struct Case { const char* file; const char* content; const char* expected; };
    const Case cases[] = {
        {"project.json", "{", "project.json: not valid JSON"},
        {"project.json", R"({"variables": []})", "project.json: top: missing \"firstScene\""},
        {"project.json", R"({"firstScene": "A", "variables": [{"name": 3}]})", "variables[0].name: expected a text"},
        {"project.json", R"({"firstScene": "Nowhere", "variables": []})", "firstScene: no scene named \"Nowhere\""},
        {"objects/bad.json", R"({"objects": {"X": {"animations": 0}}})", "objects.X.animations: expected"},
        {"objects/bad.json", R"({"objects": {"X": {"colour": 1}}})", "objects.X: unknown key \"colour\""},
        {"objects/bad.json", R"({"objects": {"X": {"animations": 4294967296}}})", "objects.X.animations: expected"},
        {"objects/bad.json", R"({"objects": {"X": {"animations": [{"frames": 3000000000}]}}})",
         "objects.X.animations[0].frames: expected"},
        {"project.json", R"({"firstScene": "A", "variables": [], "window": {"width": 0, "height": 600}})",
         "window: width and height must be at least 1"},
        {"scenes/A.json", R"({"name": "A", "instances": [{"object": "Ghost"}]})", "unknown object \"Ghost\""},
        {"scenes/A.json", R"({"name": "A", "instances": [{"object": "X", "layer": "Sky"}]})",
         "instances[0].layer: the scene has no layer \"Sky\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        fs::path dir = smallData("data");
        std::ofstream(dir / c.file) << c.content;
        try {
            host::loadProject(dir.string());
            ADD_FAILURE() << "no error";
        } catch (const host::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
        fs::remove_all(dir);
    }
}

// A group may list an object of the whole project or of one scene only; a
// name no scene can have stops the start.
TEST(ProjectData, AGroupListsObjectsOfAnySceneAndNoOther) {
    fs::path dir = smallData("data");
    std::ofstream(dir / "scenes" / "B.json") << R"({"name": "B", "objects": {"Only": {}}})";
    std::ofstream(dir / "project.json") << R"({"firstScene": "A", "variables": [], "groups": {"G": ["X", "Only"]}})";
    const host::Project p = host::loadProject(dir.string());
    EXPECT_EQ(p.groups.at("G"), (std::vector<std::string>{"X", "Only"}));
    std::ofstream(dir / "project.json") << R"({"firstScene": "A", "variables": [], "groups": {"G": ["X", "Nobody"]}})";
    try {
        host::loadProject(dir.string());
        ADD_FAILURE() << "no error";
    } catch (const host::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("project.json: groups.G[1]: unknown object \"Nobody\""), std::string::npos)
            << e.what();
    }
    fs::remove_all(dir);
}

// A runtime's copy of a container, made or assigned, holds its declared
// variables and those made later by name, at their places, apart from it.
TEST(Variables, ACopiedContainerHoldsTheSameVariablesApartFromTheOriginal) {
    RuntimeVariablesContainer a;
    a.Declare("first", gd::Variable()) = 1;
    a.Declare("second", gd::Variable()) = 2;
    a.Get("later") = 3;
    RuntimeVariablesContainer made(a);
    RuntimeVariablesContainer assigned;
    assigned.Get("gone") = 9;
    assigned = a;
    for (const RuntimeVariablesContainer* c : {&made, &assigned}) {
        RuntimeVariablesContainer copy = *c;
        EXPECT_EQ(copy.Count(), 3u);
        EXPECT_EQ(copy.NameAt(0), "first");
        EXPECT_EQ(copy.Get(1u).GetValue(), 2);
        EXPECT_EQ(copy.Get("later").GetValue(), 3);
        EXPECT_FALSE(copy.Has("gone"));
    }
    RuntimeVariablesContainer copy(a);
    copy.Get("later") = 4;
    copy.Get(0u) = 5;
    EXPECT_EQ(a.Get("later").GetValue(), 3);
    EXPECT_EQ(a.Get(0u).GetValue(), 1);
}

TEST(Variables, AssigningAVariableOneOfItsOwnChildrenCopiesTheChild) {
    gd::Variable v;
    v.GetChild("a").GetChild("b") = 3;
    v.GetChild("a") = 7;
    v = v.GetChild("a");
    EXPECT_EQ(v.GetValue(), 7);
    EXPECT_EQ(v.GetChild("b").GetValue(), 3);
    EXPECT_FALSE(v.HasChild("a"));
}

TEST(ProjectData, TheRepositoryDataDeclaresTheGameVariablesAndGroups) {
    host::Project p = host::loadProject(XOL_DATA_DIR);
    EXPECT_EQ(p.firstScene, "Langage");
    ASSERT_EQ(p.gameVariables.size(), 60u);
    EXPECT_EQ(p.gameVariables[2].first, "phaseTransition");
    EXPECT_EQ(p.gameVariables[43].first, "lieuActuel");
    EXPECT_EQ(p.gameVariables[54].first, "licence");
    EXPECT_EQ(p.gameVariables[59].first, "sauvegardeDemandee");
    EXPECT_EQ(p.groups.at("ObjetsCliquables").size(), 44u);
    EXPECT_EQ(p.groups.at("ObjetsCliquables")[36], "ZoneAction");
    EXPECT_EQ(p.groups.at("ObjetsCliquables")[37], "Direction");
    EXPECT_EQ(p.groups.at("ObjetsInterface").size(), 25u);
    EXPECT_EQ(p.scenes.size(), 18u);
}

// A press over draggable instances that overlap takes the top-most: the one
// on the layer drawn last, and within a layer the one of the highest Z-order;
// it follows the mouse while the button stays down, the others stay.
TEST_F(HostTest, APressDragsTheTopMostOfTheDraggableInstancesUnderTheMouse) {
    // Pieces1's layers from the bottom: Decor, Interaction, ...
    RuntimeObject *upperLow = nullptr, *lower = nullptr, *upperHigh = nullptr;
    auto place = [](RuntimeContext& ctx, const char* layer, int z) {
        RuntimeObject* o = Event(ctx).create("bb03", 100, 100, layer);
        o->SetZOrder(z);
        return o;
    };
    struct Case {
        const char* what;
        bool third;  // a third one, above upperLow in its layer
    };
    for (Case c : {Case{"a lower layer's high Z-order under an upper layer's low one", false},
                   {"and a higher Z-order in the upper layer", true}}) {
        SCOPED_TRACE(c.what);
        enter("Pieces1");
        game->step([&](RuntimeContext& ctx) {
            upperLow = place(ctx, "Interaction", 1);
            lower = place(ctx, "Decor", 50);
            upperHigh = c.third ? place(ctx, "Interaction", 5) : nullptr;
        });
        game->setMouse(150, 150);
        game->setButton(true);
        game->step();
        game->setMouse(180, 170);
        game->step();
        game->setButton(false);
        game->step();
        RuntimeObject* dragged = c.third ? upperHigh : upperLow;
        EXPECT_EQ(dragged->GetX(), 130);
        EXPECT_EQ(dragged->GetY(), 120);
        for (RuntimeObject* other : {upperLow, lower})
            if (other != dragged) {
                EXPECT_EQ(other->GetX(), 100);
                EXPECT_EQ(other->GetY(), 100);
            }
    }
}

// A drag ends when the dragged instance is deleted, and only then: another
// instance deleted leaves it on, and an instance made after it (in the
// storage the deleted one leaves) does not follow the mouse unpressed.
TEST_F(HostTest, ADragEndsWhenTheDraggedInstanceIsDeletedAndOnlyThen) {
    enter("Pieces1");
    RuntimeObject *book = nullptr, *other = nullptr;
    game->step([&](RuntimeContext& ctx) {
        book = Event(ctx).create("bb03", 100, 100, "Interaction");
        other = Event(ctx).create("bb03", 300, 300, "Interaction");
    });
    game->setMouse(150, 150);
    game->setButton(true);
    game->step();
    game->setMouse(160, 150);
    game->step();
    EXPECT_EQ(book->GetX(), 110);
    game->setMouse(170, 150);
    game->step([&](RuntimeContext& ctx) { other->DeleteFromScene(*ctx.scene); });
    EXPECT_EQ(book->GetX(), 120) << "another instance deleted ends no drag";
    game->setMouse(180, 150);
    game->step([&](RuntimeContext& ctx) { book->DeleteFromScene(*ctx.scene); });
    for (int i = 0; i < 2; ++i)
        game->step([](RuntimeContext& ctx) { Event(ctx).create("bb03", 400, 400, "Interaction"); });
    game->setMouse(200, 170);
    game->step();
    game->setMouse(220, 190);
    game->step();
    ASSERT_EQ(count("bb03"), 2u);
    for (RuntimeObject* b : game->objects("bb03")) {
        EXPECT_EQ(b->GetX(), 400);
        EXPECT_EQ(b->GetY(), 400);
    }
}

}  // namespace
}  // namespace xoltest
