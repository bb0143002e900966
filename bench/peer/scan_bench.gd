extends Spatial
# The scan workload: N props as trigger boxes on a grid, 9 tornadoes moving on fixed circles,
# one sphere query each per frame; a captured prop spirals in to its tornado and is freed.
# Prints "peer_us_per_frame <mean over the measured frames>" and the props freed, and quits.

const WARM_FRAMES = 120
const MEASURED_FRAMES = 600
const SPACING = 2.0
const SCAN_RADIUS = 7.0
const TURN_DEGREES_PER_SECOND = -270.0
const APPROACH_SPEED = 6.0
const FREE_RANGE = 1.0
const SPEED = 5.0  # metres per second along a tornado's circle

var prop_count = 300
var tornadoes = []
var captured = {}  # prop -> tornado index
var frame = 0
var freed = 0  # by the end: the two sides must agree on the work done
var started_usec = 0
var query
var sphere  # the query keeps only the shape's id: the shape must live as long
var field_radius = 10.0


func _ready():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--props="):
			prop_count = int(arg.substr(8))
	var side = int(ceil(sqrt(prop_count)))
	field_radius = side * SPACING * 0.5
	var box = BoxShape.new()
	box.extents = Vector3(0.5, 0.5, 0.5)
	for i in range(prop_count):
		var area = Area.new()
		# A trigger pairs with nothing: props swept into one heap must not test each other.
		area.monitoring = false
		area.collision_mask = 0
		var shape = CollisionShape.new()
		shape.shape = box
		area.add_child(shape)
		area.translation = Vector3((i % side) * SPACING - field_radius, 0.5,
				(i / side) * SPACING - field_radius)
		add_child(area)
	for t in range(9):
		tornadoes.append(Vector3())
	sphere = SphereShape.new()
	sphere.radius = SCAN_RADIUS
	query = PhysicsShapeQueryParameters.new()
	query.set_shape(sphere)
	query.collide_with_areas = true
	query.collide_with_bodies = false


func tornado_at(t, time):
	# Nine circles through the field, each at its own radius, phase and walking speed.
	var r = field_radius * (0.3 + 0.07 * t)
	var a = t * TAU / 9.0 + time * (SPEED + 0.25 * t) / r
	return Vector3(cos(a) * r, 0.0, sin(a) * r)


func _physics_process(delta):
	frame += 1
	if frame == WARM_FRAMES:
		started_usec = OS.get_ticks_usec()
	var time = frame * delta
	for t in range(9):
		tornadoes[t] = tornado_at(t, time)
	var space = get_world().direct_space_state
	for t in range(9):
		query.transform = Transform(Basis(), tornadoes[t] + Vector3(0, 1, 0))
		for hit in space.intersect_shape(query, 256):
			var prop = hit.collider
			if not captured.has(prop):
				# Held like a child of the tornado: its offset moves with it. Captured, it is
				# no longer found by any scan.
				prop.collision_layer = 0
				captured[prop] = [t, prop.translation - tornadoes[t]]
	var turn = deg2rad(TURN_DEGREES_PER_SECOND) * delta
	for prop in captured.keys():
		var held = captured[prop]
		var offset = held[1].rotated(Vector3.UP, turn)
		var flat = Vector3(offset.x, 0, offset.z)
		var d = flat.length()
		if d <= FREE_RANGE:
			captured.erase(prop)
			prop.queue_free()
			freed += 1
			continue
		flat = flat * max(0.0, d - APPROACH_SPEED * delta) / d
		held[1] = Vector3(flat.x, offset.y, flat.z)
		prop.translation = tornadoes[held[0]] + held[1]
	if frame == WARM_FRAMES + MEASURED_FRAMES:
		var us = float(OS.get_ticks_usec() - started_usec) / MEASURED_FRAMES
		print("peer_us_per_frame %f" % us)
		print("freed %d" % freed)
		get_tree().quit()
