# The trivial per-frame callback: adds the frame's seconds to a sum.
extends Node

var elapsed = 0.0

func _process(delta):
	elapsed += delta
