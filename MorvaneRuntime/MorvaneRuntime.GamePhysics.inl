/* 2D physics on Chipmunk2D: worlds, box and circle bodies, stepping and the contacts of the last
   step. Positions are the centres of bodies in pixels, rotations in degrees clockwise, as drawing
   takes them. Part of MorvaneRuntime.Linux.c. */

static const double degreesPerRadian = 180.0 / 3.14159265358979323846;

/* Longer steps are cut into slices no longer than this, so fast bodies do not pass through. */
static const double physicsSliceSeconds = 1.0 / 240.0;

/* A dynamic body weighs its area in pixels times this. */
static const double physicsDensity = 0.001;

typedef struct PhysicsWorld PhysicsWorld;

typedef struct PhysicsBody {
    long long handle;
    PhysicsWorld *world;
    cpBody *body;
    cpShape *shape;
    double mass;
    double moment;
    bool rotationLocked;
    /* Handles of the bodies this one touched after the last step. */
    long long *touching;
    long long touchingCount;
    long long touchingCapacity;
} PhysicsBody;

typedef struct PhysicsContact {
    long long bodyA;
    long long bodyB;
} PhysicsContact;

struct PhysicsWorld {
    cpSpace *space;
    PhysicsBody **bodies;
    long long bodyCount;
    long long bodyCapacity;
    PhysicsContact *contacts;
    long long contactCount;
    long long contactCapacity;
};

/* Grows a malloc'd array to hold one more element. */
static void *reserveOneMore(void *items, long long count, long long *capacity, size_t itemSize) {
    if (count < *capacity)
        return items;
    long long grown = *capacity > 0 ? *capacity * 2 : 8;
    void *resized = realloc(items, (size_t)grown * itemSize);
    if (resized == NULL)
        reportRuntimeErrorHere("out of memory");
    *capacity = grown;
    return resized;
}

static cpVect checkedVector(const char *name, double x, double y) {
    if (!isfinite(x) || !isfinite(y))
        reportRuntimeErrorHere("%s needs finite numbers", name);
    return cpv(x, y);
}

static PhysicsWorld *requireWorld(long long world) {
    return requireResource(world, RESOURCE_PHYSICS_WORLD);
}

static PhysicsBody *requireBody(long long body) {
    return requireResource(body, RESOURCE_PHYSICS_BODY);
}

/* Debian's Chipmunk is built for debugging and announces the first space on standard output, which
   belongs to the program: that text is sent nowhere. */
static cpSpace *newQuietSpace(void) {
    static bool announced = false;
    if (announced)
        return cpSpaceNew();
    announced = true;
    fflush(stdout);
    int savedOutput = dup(STDOUT_FILENO);
    int nowhere = open("/dev/null", O_WRONLY);
    if (savedOutput < 0 || nowhere < 0) {
        if (savedOutput >= 0)
            close(savedOutput);
        if (nowhere >= 0)
            close(nowhere);
        return cpSpaceNew();
    }
    dup2(nowhere, STDOUT_FILENO);
    close(nowhere);
    cpSpace *space = cpSpaceNew();
    fflush(stdout);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    return space;
}

long long MorvaneRuntime_CreatePhysicsWorld(double gravityX, double gravityY) {
    initializeOnce();
    PhysicsWorld *world = allocateUncollected(sizeof *world);
    world->space = newQuietSpace();
    if (world->space == NULL)
        reportRuntimeErrorHere("out of memory");
    cpSpaceSetGravity(world->space, checkedVector("CreatePhysicsWorld", gravityX, gravityY));
    return addResource(RESOURCE_PHYSICS_WORLD, world);
}

void MorvaneRuntime_SetPhysicsGravity(long long world, double x, double y) {
    cpSpaceSetGravity(requireWorld(world)->space, checkedVector("SetPhysicsGravity", x, y));
}

static void releaseBody(PhysicsBody *body) {
    cpSpaceRemoveShape(body->world->space, body->shape);
    cpSpaceRemoveBody(body->world->space, body->body);
    cpShapeFree(body->shape);
    cpBodyFree(body->body);
    free(body->touching);
    free(body);
}

void MorvaneRuntime_FreePhysicsWorld(long long world) {
    PhysicsWorld *freed = takeResource(world, RESOURCE_PHYSICS_WORLD);
    for (long long i = 0; i < freed->bodyCount; ++i) {
        takeResource(freed->bodies[i]->handle, RESOURCE_PHYSICS_BODY);
        releaseBody(freed->bodies[i]);
    }
    cpSpaceFree(freed->space);
    free(freed->bodies);
    free(freed->contacts);
    free(freed);
}

static bool isDynamic(const PhysicsBody *body) {
    return cpBodyGetType(body->body) == CP_BODY_TYPE_DYNAMIC;
}

/* Static bodies do not move by themselves, so their shapes are indexed again after each move. */
static void bodyMoved(PhysicsBody *body) {
    if (cpBodyGetType(body->body) == CP_BODY_TYPE_STATIC)
        cpSpaceReindexShapesForBody(body->world->space, body->body);
}

static void applyMass(PhysicsBody *body) {
    cpBodySetMass(body->body, body->mass);
    cpBodySetMoment(body->body, body->rotationLocked ? INFINITY : body->moment);
}

static long long addBody(PhysicsWorld *world, cpShape *shape, cpBody *chipmunkBody, double mass,
                         double moment, bool isStatic) {
    PhysicsBody *body = allocateUncollected(sizeof *body);
    *body = (PhysicsBody){
        .world = world, .body = chipmunkBody, .shape = shape, .mass = mass, .moment = moment};
    cpShapeSetFriction(shape, 0.5);
    cpShapeSetElasticity(shape, 0.0);
    cpSpaceAddBody(world->space, chipmunkBody);
    cpSpaceAddShape(world->space, shape);
    if (isStatic)
        cpBodySetType(chipmunkBody, CP_BODY_TYPE_STATIC);
    else
        applyMass(body);
    world->bodies = reserveOneMore(world->bodies, world->bodyCount, &world->bodyCapacity,
                                   sizeof *world->bodies);
    world->bodies[world->bodyCount++] = body;
    body->handle = addResource(RESOURCE_PHYSICS_BODY, body);
    cpBodySetUserData(chipmunkBody, body);
    return body->handle;
}

long long MorvaneRuntime_CreatePhysicsBox(long long world, long long x, long long y,
                                          long long width, long long height, bool isStatic) {
    PhysicsWorld *owner = requireWorld(world);
    if (width <= 0 || height <= 0)
        reportRuntimeErrorHere("CreatePhysicsBox needs a positive width and height, not %lldx%lld",
                               width, height);
    double mass = (double)width * (double)height * physicsDensity;
    cpBody *body = cpBodyNew(mass, cpMomentForBox(mass, (double)width, (double)height));
    cpBodySetPosition(body, cpv((double)x, (double)y));
    cpShape *shape = cpBoxShapeNew(body, (double)width, (double)height, 0.0);
    return addBody(owner, shape, body, mass, cpMomentForBox(mass, (double)width, (double)height),
                   isStatic);
}

long long MorvaneRuntime_CreatePhysicsCircle(long long world, long long x, long long y,
                                             long long radius, bool isStatic) {
    PhysicsWorld *owner = requireWorld(world);
    if (radius <= 0)
        reportRuntimeErrorHere("CreatePhysicsCircle needs a positive radius, not %lld", radius);
    double mass = 3.14159265358979323846 * (double)radius * (double)radius * physicsDensity;
    double moment = cpMomentForCircle(mass, 0.0, (double)radius, cpvzero);
    cpBody *body = cpBodyNew(mass, moment);
    cpBodySetPosition(body, cpv((double)x, (double)y));
    cpShape *shape = cpCircleShapeNew(body, (double)radius, cpvzero);
    return addBody(owner, shape, body, mass, moment, isStatic);
}

static void forgetContactsOf(PhysicsWorld *world, long long handle) {
    long long kept = 0;
    for (long long i = 0; i < world->contactCount; ++i)
        if (world->contacts[i].bodyA != handle && world->contacts[i].bodyB != handle)
            world->contacts[kept++] = world->contacts[i];
    world->contactCount = kept;
    for (long long i = 0; i < world->bodyCount; ++i) {
        PhysicsBody *body = world->bodies[i];
        long long keptTouching = 0;
        for (long long j = 0; j < body->touchingCount; ++j)
            if (body->touching[j] != handle)
                body->touching[keptTouching++] = body->touching[j];
        body->touchingCount = keptTouching;
    }
}

void MorvaneRuntime_FreePhysicsBody(long long body) {
    PhysicsBody *freed = takeResource(body, RESOURCE_PHYSICS_BODY);
    PhysicsWorld *world = freed->world;
    long long kept = 0;
    for (long long i = 0; i < world->bodyCount; ++i)
        if (world->bodies[i] != freed)
            world->bodies[kept++] = world->bodies[i];
    world->bodyCount = kept;
    forgetContactsOf(world, body);
    releaseBody(freed);
}

void MorvaneRuntime_SetBodyPosition(long long body, long long x, long long y) {
    PhysicsBody *moved = requireBody(body);
    cpBodySetPosition(moved->body, cpv((double)x, (double)y));
    bodyMoved(moved);
}

/* A static body keeps no velocity: the solver would carry the bodies touching it along. */
void MorvaneRuntime_SetBodyVelocity(long long body, double x, double y) {
    PhysicsBody *moved = requireBody(body);
    cpVect velocity = checkedVector("SetBodyVelocity", x, y);
    if (isDynamic(moved))
        cpBodySetVelocity(moved->body, velocity);
}

void MorvaneRuntime_SetBodyRotation(long long body, double rotation) {
    PhysicsBody *turned = requireBody(body);
    if (!isfinite(rotation))
        reportRuntimeErrorHere("SetBodyRotation needs a finite number");
    cpBodySetAngle(turned->body, rotation / degreesPerRadian);
    bodyMoved(turned);
}

/* A body whose rotation is locked keeps its angle, and a static one turns no more than it moves. */
void MorvaneRuntime_SetBodyAngularVelocity(long long body, double angularVelocity) {
    if (!isfinite(angularVelocity))
        reportRuntimeErrorHere("SetBodyAngularVelocity needs a finite number");
    PhysicsBody *turned = requireBody(body);
    if (!turned->rotationLocked && isDynamic(turned))
        cpBodySetAngularVelocity(turned->body, angularVelocity / degreesPerRadian);
}

void MorvaneRuntime_SetBodyRotationLocked(long long body, bool locked) {
    PhysicsBody *changed = requireBody(body);
    changed->rotationLocked = locked;
    if (isDynamic(changed)) {
        applyMass(changed);
        if (locked)
            cpBodySetAngularVelocity(changed->body, 0.0);
    }
}

/* Turning dynamic again gives the body back its own mass, which the static one lost. */
void MorvaneRuntime_SetBodyStatic(long long body, bool isStatic) {
    PhysicsBody *changed = requireBody(body);
    cpBodyType type = isStatic ? CP_BODY_TYPE_STATIC : CP_BODY_TYPE_DYNAMIC;
    if (cpBodyGetType(changed->body) == type)
        return;
    cpBodySetType(changed->body, type);
    if (isStatic) {
        cpBodySetVelocity(changed->body, cpvzero);
        cpBodySetAngularVelocity(changed->body, 0.0);
        bodyMoved(changed);
    } else {
        applyMass(changed);
    }
}

/* Two bodies collide when each one's category shares a bit with the other's mask. */
void MorvaneRuntime_SetBodyCollisionFilter(long long body, long long categoryFlags,
                                           long long maskFlags) {
    cpShapeSetFilter(requireBody(body)->shape,
                     cpShapeFilterNew(CP_NO_GROUP, (cpBitmask)categoryFlags, (cpBitmask)maskFlags));
}

void MorvaneRuntime_SetBodyRestitution(long long body, double restitution) {
    if (!isfinite(restitution) || restitution < 0.0)
        reportRuntimeErrorHere("SetBodyRestitution needs a number of 0 or more");
    cpShapeSetElasticity(requireBody(body)->shape, restitution);
}

void MorvaneRuntime_SetBodyFriction(long long body, double friction) {
    if (!isfinite(friction) || friction < 0.0)
        reportRuntimeErrorHere("SetBodyFriction needs a number of 0 or more");
    cpShapeSetFriction(requireBody(body)->shape, friction);
}

static void addTouching(PhysicsBody *body, long long other) {
    body->touching = reserveOneMore(body->touching, body->touchingCount, &body->touchingCapacity,
                                    sizeof *body->touching);
    body->touching[body->touchingCount++] = other;
}

static void recordContact(cpBody *chipmunkBody, cpArbiter *arbiter, void *data) {
    PhysicsWorld *world = data;
    if (cpArbiterGetCount(arbiter) == 0)
        return;
    cpBody *a;
    cpBody *b;
    cpArbiterGetBodies(arbiter, &a, &b);
    PhysicsBody *self = cpBodyGetUserData(chipmunkBody);
    PhysicsBody *other = cpBodyGetUserData(a == chipmunkBody ? b : a);
    /* Each pair once: seen from its dynamic body, or from the older of two dynamic ones. */
    if (cpBodyGetType(other->body) != CP_BODY_TYPE_STATIC && other->handle < self->handle)
        return;
    addTouching(self, other->handle);
    addTouching(other, self->handle);
    world->contacts = reserveOneMore(world->contacts, world->contactCount, &world->contactCapacity,
                                     sizeof *world->contacts);
    world->contacts[world->contactCount++] = (PhysicsContact){self->handle, other->handle};
}

static void collectContacts(PhysicsWorld *world) {
    world->contactCount = 0;
    for (long long i = 0; i < world->bodyCount; ++i)
        world->bodies[i]->touchingCount = 0;
    for (long long i = 0; i < world->bodyCount; ++i)
        if (cpBodyGetType(world->bodies[i]->body) != CP_BODY_TYPE_STATIC)
            cpBodyEachArbiter(world->bodies[i]->body, recordContact, world);
}

void MorvaneRuntime_UpdatePhysics(long long world, double seconds) {
    PhysicsWorld *stepped = requireWorld(world);
    if (!isfinite(seconds) || seconds < 0.0)
        reportRuntimeErrorHere("UpdatePhysics needs a time of 0 seconds or more");
    if (seconds == 0.0)
        return;
    long long slices = (long long)ceil(seconds / physicsSliceSeconds);
    if (slices > 100000)
        reportRuntimeErrorHere("UpdatePhysics cannot step %g seconds at once", seconds);
    for (long long i = 0; i < slices; ++i)
        cpSpaceStep(stepped->space, seconds / (double)slices);
    collectContacts(stepped);
}

long long MorvaneRuntime_BodyX(long long body) {
    return clampToInteger(round(cpBodyGetPosition(requireBody(body)->body).x));
}

long long MorvaneRuntime_BodyY(long long body) {
    return clampToInteger(round(cpBodyGetPosition(requireBody(body)->body).y));
}

double MorvaneRuntime_BodyVelocityX(long long body) {
    return cpBodyGetVelocity(requireBody(body)->body).x;
}

double MorvaneRuntime_BodyVelocityY(long long body) {
    return cpBodyGetVelocity(requireBody(body)->body).y;
}

double MorvaneRuntime_BodyRotation(long long body) {
    return cpBodyGetAngle(requireBody(body)->body) * degreesPerRadian;
}

double MorvaneRuntime_BodyAngularVelocity(long long body) {
    return cpBodyGetAngularVelocity(requireBody(body)->body) * degreesPerRadian;
}

bool MorvaneRuntime_BodyIsColliding(long long body) {
    return requireBody(body)->touchingCount > 0;
}

long long MorvaneRuntime_BodyCollisionCount(long long body) {
    return requireBody(body)->touchingCount;
}

static void checkCollisionIndex(const char *name, long long index, long long count) {
    if (index < 0 || index >= count)
        reportRuntimeErrorHere("%s: collision index %lld is out of range for %lld collisions", name,
                               index, count);
}

long long MorvaneRuntime_BodyCollisionOther(long long body, long long index) {
    PhysicsBody *touched = requireBody(body);
    checkCollisionIndex("BodyCollisionOther", index, touched->touchingCount);
    return touched->touching[index];
}

long long MorvaneRuntime_PhysicsCollisionCount(long long world) {
    return requireWorld(world)->contactCount;
}

long long MorvaneRuntime_PhysicsCollisionBodyA(long long world, long long index) {
    PhysicsWorld *queried = requireWorld(world);
    checkCollisionIndex("PhysicsCollisionBodyA", index, queried->contactCount);
    return queried->contacts[index].bodyA;
}

long long MorvaneRuntime_PhysicsCollisionBodyB(long long world, long long index) {
    PhysicsWorld *queried = requireWorld(world);
    checkCollisionIndex("PhysicsCollisionBodyB", index, queried->contactCount);
    return queried->contacts[index].bodyB;
}
