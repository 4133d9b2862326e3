#!/usr/bin/env bash
# Interrupted saves: kills the runner (SIGKILL) at random moments while it
# saves, N times (default 1000). After each kill the save must be the old one
# or a complete new one (absent only before the first save); after the next
# start of the game no temporary file may be left.
#   bash tools/kill-saves.sh [N] [SEED]
# Prints the counts; exits 1 on any corrupt or lost save, or any leftover
# after the next start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-1000}
seed=${2:-$RANDOM}
[[ "$n" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]] || { echo "usage: tools/kill-saves.sh [N] [SEED]" >&2; exit 2; }
"$root/tools/setup.sh" python3
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j4 --target xol-runner xol
exec python3 - "$root/build/xol-runner" "$n" "$seed" <<'EOF'
import json, os, random, shutil, signal, subprocess, sys, tempfile, time

runner, trials, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
SAVE = "Sauvegarde.cfg"
base = tempfile.mkdtemp(prefix="xol-kill-saves-")
work = os.path.join(base, "work")
os.mkdir(work)

# Ten room visits in a row, each saving once its fade is over.
saves = os.path.join(base, "saves.xol")
with open(saves, "w") as f:
    f.write("set piecesAllerA 30\n" + "scene Pieces1\nwait 30\n" * 10)
# The next start: the game comes up at the title, whose save check (a second
# into the visit) opens the save file, and plays without saving.
start = os.path.join(base, "start.xol")
with open(start, "w") as f:
    f.write("scene S00-Titre\nwait 90\n")

# The keys a room save writes under Root/IdJoueur besides its own @value.
KEYS = None

def complete(doc):
    """A whole save: a player id and every key of the room save."""
    try:
        group = doc["Root"]["IdJoueur"]
        if not (1 <= group["@value"] <= 10000):
            return False
        return KEYS is None or all(k in group and "@value" in group[k] for k in KEYS)
    except (KeyError, TypeError):
        return False

def run(script, timeout=60):
    return subprocess.run([runner, "--quiet", "--workdir", work, "--seed", str(rng.randrange(1 << 30)), script],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout)

# An old save to start from.
with open(os.path.join(work, SAVE), "w") as f:
    json.dump({"Root": {"IdJoueur": {"@value": 1}}}, f)
# One uninterrupted run: how long the saves take, and their keys.
t0 = time.monotonic()
r = run(saves)
span = time.monotonic() - t0
if r.returncode != 0:
    sys.exit("the save script failed: " + r.stderr.decode())
with open(os.path.join(work, SAVE)) as f:
    KEYS = [k for k in json.load(f)["Root"]["IdJoueur"] if not k.startswith("@")]
print(f"kill-saves: {trials} kills, seed {seed}; an uninterrupted run takes {span:.2f} s "
      f"for 10 saves of {os.path.getsize(os.path.join(work, SAVE))} bytes, {len(KEYS)} keys each")

counts = {"kills": 0, "old": 0, "new": 0, "corrupt": 0, "lost": 0, "leftover after the kill": 0,
          "leftover after the next start": 0, "finished before the kill": 0}
bad = []
trial = 0
while trial < trials:
    path = os.path.join(work, SAVE)
    old = open(path, "rb").read() if os.path.exists(path) else None
    p = subprocess.Popen([runner, "--quiet", "--workdir", work, "--seed", str(rng.randrange(1 << 30)), saves],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, span))
    if p.poll() is not None:
        # Too late: not a kill; the saves it made are checked all the same.
        counts["finished before the kill"] += 1
    else:
        p.send_signal(signal.SIGKILL)
        trial += 1
        counts["kills"] += 1
    p.wait()
    others = sorted(set(os.listdir(work)) - {SAVE})
    if others:
        counts["leftover after the kill"] += 1
    if not os.path.exists(path):
        kind = "lost" if old is not None else "old"
    else:
        now = open(path, "rb").read()
        if now == old:
            kind = "old"
        else:
            try:
                kind = "new" if complete(json.loads(now)) else "corrupt"
            except ValueError:
                kind = "corrupt"
    counts[kind] += 1
    if kind in ("corrupt", "lost"):
        keep = os.path.join(base, f"bad-{trial}-{counts['corrupt'] + counts['lost']}")
        shutil.copytree(work, keep)
        bad.append(f"trial {trial}: {kind} save (kept in {keep})")
        if old is not None:
            with open(path, "wb") as f:
                f.write(old)
    # The next start must clear what the kill left.
    r = run(start)
    if r.returncode != 0:
        bad.append(f"trial {trial}: the next start failed: {r.stderr.decode().strip()}")
    left = sorted(set(os.listdir(work)) - {SAVE})
    if left:
        counts["leftover after the next start"] += 1
        bad.append(f"trial {trial}: left after the next start: {', '.join(left)}")
        for name in left:
            full = os.path.join(work, name)
            shutil.rmtree(full) if os.path.isdir(full) else os.remove(full)

for k, v in counts.items():
    print(f"  {k}: {v}")
for line in bad[:20]:
    print("  " + line)
if len(bad) > 20:
    print(f"  ... and {len(bad) - 20} more")
failed = counts["corrupt"] or counts["lost"] or counts["leftover after the next start"]
if bad:
    print(f"  (the working folder and any bad saves are kept in {base})")
else:
    shutil.rmtree(base)
print("kill-saves: " + ("FAILED" if failed else "passed"))
sys.exit(1 if failed else 0)
EOF
