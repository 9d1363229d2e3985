# One figure of the engine's side, chosen by the environment:
#   FIGURES_CASE    nodes | timers | routines | objects
#   FIGURES_N       how many nodes, timers, routines or objects
#   FIGURES_WARMUP  frames run before the measured ones (even)
#   FIGURES_FRAMES  frames measured (even)
# Run with --fixed-fps 60, so that every frame advances game time by exactly 1/60 s.
#
# This node runs last in every frame's process pass (highest process priority) and stamps
# the time there; a frame lasts from its stamp to the next one, one whole iteration of the
# main loop. The cases:
#   nodes     N child nodes, each adding the frame's seconds to a sum in _process;
#             the figure is the median frame.
#   timers    N scene-tree timers, each calling a method of this node by name on timeout,
#             all due half a frame after the measured ones; the figures are the median
#             frame while they are pending and the frame in which they all fire.
#   routines  N calls of a function that waits on a scene-tree timer (yield) and then
#             counts; the same two figures.
#   objects   in each even frame, N child nodes made (each with the ticker script) and
#             added; in the next frame, after each ran its _process once, every one of
#             them queued for freeing, newest first; the figure is the median of the two
#             frames together. (Newest first: oldest first, the engine's cost grows
#             with the square of N.)
# It prints one line "figures case=... n=... key=value ..." (microseconds), or a line
# "figures error: ..." and quits with status 1 when the work was not done as asked.
extends Node

const Ticker = preload("res://ticker.gd")
const STEP = 1.0 / 60.0

var kind = ""
var n = 0
var warmup = 0
var frames = 0
var stamps = []
var fired = 0
var spawned = []
var failed = false


func _ready():
	kind = OS.get_environment("FIGURES_CASE")
	n = int(OS.get_environment("FIGURES_N"))
	warmup = int(OS.get_environment("FIGURES_WARMUP"))
	frames = int(OS.get_environment("FIGURES_FRAMES"))
	process_priority = 1000
	if n <= 0 or frames <= 0 or warmup < 0 or warmup % 2 != 0 or frames % 2 != 0:
		_fail("FIGURES_N and FIGURES_FRAMES must be above 0, FIGURES_WARMUP and FIGURES_FRAMES even")
		return
	var due = (warmup + frames + 0.5) * STEP
	match kind:
		"nodes":
			for i in range(n):
				add_child(Ticker.new())
		"timers":
			for i in range(n):
				get_tree().create_timer(due).connect("timeout", self, "_on_due")
		"routines":
			for i in range(n):
				_wait(due)
		"objects":
			pass
		_:
			_fail("unknown FIGURES_CASE '%s'" % kind)


func _on_due():
	fired += 1


func _wait(seconds):
	yield(get_tree().create_timer(seconds), "timeout")
	fired += 1


func _process(_delta):
	if failed:
		return
	stamps.append(OS.get_ticks_usec())
	var frame = stamps.size() - 1
	var last = warmup + frames
	match kind:
		"nodes":
			if frame == last:
				_check_sums(get_children(), (frame + 1) * STEP)
				_report("frame_us=%.1f" % _median(_durations(warmup, last)))
		"timers", "routines":
			# Timers run after the process pass, so in frame `last` none has fired yet here,
			# and in the next one all have.
			if frame <= last and fired != 0:
				_fail("%d fired early, in frame %d" % [fired, frame])
			elif frame == last + 1:
				if fired != n:
					_fail("%d of %d fired" % [fired, n])
				else:
					_report("frame_us=%.1f fire_us=%.1f" % [_median(_durations(warmup, last)), _durations(last, last + 1)[0]])
		"objects":
			if frame == last:
				var cycles = []
				var d = _durations(warmup, last)
				for i in range(0, d.size(), 2):
					cycles.append(d[i] + d[i + 1])
				_report("cycle_us=%.1f" % _median(cycles))
			elif frame % 2 == 0:
				if get_child_count() != 0:
					_fail("%d objects left from the last cycle" % get_child_count())
					return
				for i in range(n):
					var t = Ticker.new()
					add_child(t)
					spawned.append(t)
			else:
				# Each ran its _process once, in this frame, before this node.
				_check_sums(spawned, STEP)
				spawned.invert()
				for t in spawned:
					t.queue_free()
				spawned.clear()


func _durations(from, to):
	var d = []
	for i in range(from, to):
		d.append(stamps[i + 1] - stamps[i])
	return d


func _median(values):
	var sorted = values.duplicate()
	sorted.sort()
	var m = sorted.size() / 2
	if sorted.size() % 2 == 1:
		return float(sorted[m])
	return (sorted[m - 1] + sorted[m]) / 2.0


func _check_sums(tickers, each):
	var total = 0.0
	for t in tickers:
		total += t.elapsed
	if tickers.size() != n or abs(total - n * each) > 1e-3 * n * max(each, STEP):
		_fail("%d tickers summed %f seconds, not %d x %f" % [tickers.size(), total, n, each])


func _report(figures):
	if not failed:
		print("figures case=%s n=%d %s" % [kind, n, figures])
		get_tree().quit(0)


func _fail(message):
	failed = true
	print("figures error: case %s n=%d: %s" % [kind, n, message])
	get_tree().quit(1)
