shader Paint/Scratch
texture _DrawTex clear
texture _ScratchTex white
number _BrushColor 1 1 1 1

// Rebuilds the stroke layer: the picture, tinted by the brush, wherever the stroke mask has been drawn.
pass
cull Off
depthTest Always
depthWrite off
vertex
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec2 vUv;
uniform sampler2D _DrawTex;
uniform sampler2D _ScratchTex;
uniform vec4 _BrushColor;
out vec4 fragColor;
void main() {
  vec4 picture = texture(_ScratchTex, vUv) * _BrushColor;
  fragColor = vec4(picture.rgb, picture.a * texture(_DrawTex, vUv).a);
}
